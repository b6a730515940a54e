// The order form is not part of this build yet: the job reports that and ends.
#include "order/order.h"

#include "foundation/zolan.h"

namespace ORDER {

int Run() {
  Logit("ORDER::Run the order form is not available in this build\n");
  return 0;
}

}  // namespace ORDER
