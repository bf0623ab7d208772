/*
 * Hands the command line to clientMain, whose result becomes the process's exit code.
 */
#include "client/component/clientmain.h"

int main(int argc, char** argv)
{
    return clientMain(argc, argv);
}
