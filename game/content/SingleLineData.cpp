/*
 * Joins a row's seven fields with " | ", keeping blank ones.
 */
#include "game/content/SingleLineData.h"

std::string SingleLineData::ToString() const {
  return sentence + " | " + question + " | " + answerA + " | " + answerB + " | " + answerC + " | " + answerD + " | " +
         correctAnswer;
}
