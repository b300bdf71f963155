// The UI kit's Qt Quick tests; each engine's QML warnings fail the run.

#include "TestSupport/QuickTests.h"

int main(int argc, char** argv)
{
    return TestSupport::runQuickTests(argc, argv, "VexloDezedozUI");
}
