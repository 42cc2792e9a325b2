// Entry of every test program. A failed assert or CRT error goes to stderr instead of a
// message box, which would hang a run under Xvfb.
#include <gtest/gtest.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    _set_error_mode(_OUT_TO_STDERR);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
