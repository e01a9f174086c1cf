#include "engine/audio/AudioClip.h"

// AudioClip is plain data; the mixer loads the sound by its name.
