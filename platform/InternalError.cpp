/*
 * Throws std::logic_error with "internal error: " placed before the message.
 */
#include "InternalError.h"

#include <stdexcept>

void InternalError(const std::string& what) { throw std::logic_error("internal error: " + what); }
