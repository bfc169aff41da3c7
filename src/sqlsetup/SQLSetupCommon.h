// What the SQL Server steps share: the parts of the main window they write
// to, the server object made on first use, the title of their message boxes,
// the size texts of the database statements and the check that keeps names
// from the description file plain.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lister/StatusLine.h"
#include "platform/sqlserver/SQLServer.h"
#include "platform/window/Window.h"

inline constexpr const char* kSQLSetupTitle = "Velmora Sorn Server Setup Program";

// The main window as the SQL Server steps see it.
struct SQLStepWindow {
  platform::Form& form;                          // painted at once before a load
  platform::Label& Label1;                       // the page's text
  platform::Command3D& BackBtn;                  // hidden while devices are made
  StatusLine& status;
  std::shared_ptr<platform::SQLServer>& oSQLServer;  // the window's server object
};

// oSQLServer, created unconnected when the window holds none yet.
platform::SQLServer& SQLServerOf(SQLStepWindow& window);

// A size as it travels into a statement: decimal digits, a minus sign when
// negative, one leading blank when not.
std::string SizeText(int64_t size);

// Names from the description file stand in statements without quotes, so a
// name that is not a plain identifier could change what the server runs:
// such a name is refused with 5 "Invalid procedure call or argument",
// `what` saying which name it was.
void RequirePlainName(const std::string& name, const char* what);
