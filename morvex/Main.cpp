// The one saver object of the Morvex program.
#include "MorvexSaver.h"

namespace {
MorvexSaver morvex;
}
