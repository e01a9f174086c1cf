#pragma once

// Script commands of the shell:
//   answer A|B|C|D|right|wrong   presses an answer of the question popup
//   autoplay [TOURNAMENTS] [CPS] plays from the menu on (see AutoPlayer)
void RegisterShellCommands();
