#include "filters/filters_seams.h"

#include "filters/filter_run.h"
#include "filters/filter_variables.h"

void installFiltersSeams() {
    installBuiltinFilterVariables();
    installFilterErrorReporter();
}
