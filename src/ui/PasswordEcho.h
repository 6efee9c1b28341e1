// Secret fields show one asterisk per character, never the text itself.
#pragma once

class QLineEdit;

// Password echo with '*' as the echo character.
void EchoAsterisks(QLineEdit& edit);
