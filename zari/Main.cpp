// The one Zari saver object of the program.
#include "ZariSaver.h"

namespace {
ZariSaver zariSaver;
}  // namespace
