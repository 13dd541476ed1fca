// Refusal of model data that the solver input cannot be made from: the
// program's error with a text that names the entity, raised before anything
// is written from it.
#pragma once

#include <cstdint>
#include <initializer_list>

[[noreturn]] void RefuseEntity(int32_t textId, std::initializer_list<int64_t> values);
