/*
 * Deactivates its own object when called, with no timer involved.
 */
#include "common/AutoInvisible.h"

void AutoInvisible::Disable() { gameObject()->SetActive(false); }
