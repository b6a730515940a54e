// The order form: the ORDER job of the setup program.
#ifndef ZOLAN_ORDER_H
#define ZOLAN_ORDER_H

namespace ORDER {

// Runs the whole order form; returns 0.
int Run();

}  // namespace ORDER

#endif
