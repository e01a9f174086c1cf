/*
 * Passes the result's press to `menuManager`; while that is null, nothing happens.
 */
#include "ui/shell/ImageButBigger.h"

#include "ui/shell/MenuManager.h"

void ImageButBigger::ResetMe() {
  if (menuManager) menuManager->LoadScene();
}
