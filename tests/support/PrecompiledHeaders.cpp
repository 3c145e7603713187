// SPDX-License-Identifier: GPL-3.0-or-later
// The program that owns the test programs' precompiled header; it is never
// run (see tests/support/CMakeLists.txt).
int main()
{
    return 0;
}
