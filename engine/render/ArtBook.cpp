/*
 * Holds the one installed art book; installing another destroys the previous one, and installing
 * null leaves none.
 */
#include "engine/render/ArtBook.h"

namespace engine {

namespace {
std::unique_ptr<ArtBook>& Book() {
  static std::unique_ptr<ArtBook> book;
  return book;
}
}  // namespace

ArtBook* ArtBook::current() { return Book().get(); }
void ArtBook::Install(std::unique_ptr<ArtBook> book) { Book() = std::move(book); }

}  // namespace engine
