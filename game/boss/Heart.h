#pragma once
#include <string>

// One look of a player heart (full, half, empty): its sprite, value and name.
struct Heart {
  std::string image;
  float value = 0;
  std::string name;
};
