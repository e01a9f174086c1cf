#pragma once

// Music and sound volumes, read from the preferences "MUSIC" and "SOUND".
struct AudioData {
  float musicVolume = 1;
  float sfxVolume = 1;
};
