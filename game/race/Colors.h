#pragma once

// Body colours of the player's bear, saved as their numbers.
enum class Colors {
  Red = 0,
  Green = 1,
  Blue = 2,
  Black = 3,
  White = 4,
  Pink = 5,
  Brown = 6,
  Purple = 7,
  Yellow = 8,
  Bronze = 9,
  Silver = 10,
  Gold = 11
};
