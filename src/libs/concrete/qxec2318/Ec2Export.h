// Marks the entries that leave the Eurocode 2 clause library under their
// plain C names (the loader binds the decorated names through the plain-name
// rule); everything else the library holds stays hidden.
#pragma once

#define EC2_EXPORT extern "C" __attribute__((visibility("default")))
