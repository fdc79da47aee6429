// The one saver object of the Zephrane program.
#include "ZephraneSaver.h"

namespace {
ZephraneSaver zephrane;
}
