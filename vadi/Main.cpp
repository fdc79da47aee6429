// The one saver object of the Vadi program.
#include "VadiSaver.h"

namespace {
VadiSaver vadiSaver;
}
