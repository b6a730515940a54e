// The installer's default step table.
#include "setup/pages.h"
#include "setup/setupdriver.h"

namespace SETUP {

void FillDefaultSteps(STEP* steps) {
  static const STEP kDefaults[] = {
      {STEPWELCOME, 2912, 2913, 2001, nullptr, PageWelcome, 0},
      {STEPLICENSE, 2904, 2905, 2003, nullptr, PageLicense, 0},
      {STEPDIR, 2902, 2903, 2002, nullptr, PageDir, 0},
      {STEPCOPY, 2906, 2907, 2004, nullptr, PageCopy, 0},
      {STEPLINKS, 2916, 2917, 2005, nullptr, PageLinks, 0},
      {STEPADV, 2914, 2915, 2006, nullptr, PageAdvertise, 0},
      {STEPFINISH, 2918, 2919, 2009, nullptr, PageFinish, 0},
  };
  const int filled = (int)(sizeof kDefaults / sizeof kDefaults[0]);
  for (int i = 0; i < SETUP_INSTALL_STEPS; i++)
    steps[i] = i < filled ? kDefaults[i] : STEP{0, 0, 0, 0, nullptr, nullptr, 0};
  // The end mark after the records left free for steps a hook inserts.
  steps[SETUP_INSTALL_STEPS - 1].idstep = 9;
}

}  // namespace SETUP
