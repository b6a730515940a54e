// The uninstaller: the REMOVE job of the setup program.
#ifndef ZOLAN_UNINSTALL_H
#define ZOLAN_UNINSTALL_H

namespace SETUP {

// Removes the product named on the command line; program is argv[0]. Returns 0.
int Uninstall(const char* program);

}  // namespace SETUP

#endif
