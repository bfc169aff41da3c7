// A fresh machine with the scripted window system, every slot of the three
// tables free (as at start-up) and the destination folder C:\SITE.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "descfile/RecordTables.h"
#include "lister/SetupState.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/Failure.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "registration/RegistrationState.h"
#include "support/MessageBoxTexts.h"
#include "support/ProgramEnded.h"
#include "support/TestMachine.h"

class RegistrationTest : public ::testing::Test {
 protected:
  RegistrationTest() : backend_(platform::ScriptedBackend::Install()) {
    InitODBCArrays(RegistrationState);
    SetupState.sDestFolder = "C:\\SITE";
    // The hive of a new machine is written at its first use.
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key) == ERROR_SUCCESS) {
      RegCloseKey(key);
    }
  }

  TestMachine machine_;
  platform::ScriptedBackend& backend_;
};
