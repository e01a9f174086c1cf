#pragma once

// Tournament points by finishing place.
struct ScoresPerPlace {
  int first = 9;
  int second = 6;
  int third = 3;
  int fourth = 1;

  // Points of a 1-based place; any place after the fourth earns nothing.
  int ForPlace(int place) const {
    switch (place) {
      case 1: return first;
      case 2: return second;
      case 3: return third;
      case 4: return fourth;
      default: return 0;
    }
  }
};
