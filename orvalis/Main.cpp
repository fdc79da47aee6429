// The one saver object of the Orvalis program.
#include "OrvalisSaver.h"

namespace {
OrvalisSaver orvalisSaver;
}  // namespace
