/*
 * Reads the set-up flag from the settings at each call; nothing is cached here.
 */
#include "frame/StartupSteps.h"

#include "frame/FrameState.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/ResourceIds.h"

namespace frame {

int IsSetupCompleted() { return IntlReadIntSetting(Frame().resources, RID_STRING(35), RID_STRING(4514), 0); }

}  // namespace frame
