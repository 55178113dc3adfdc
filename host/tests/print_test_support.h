#pragma once
// The print request tests still sit here and include the builders by this
// name; the builders themselves live in testing/.
#include "testing/print_test_support.h"
