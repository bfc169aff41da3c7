// A fresh machine named VELMORA01 with its SQL Server, and a look into its
// catalogue.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/machine/Machine.h"
#include "platform/runtime/Failure.h"
#include "platform/sqlserver/SQLServer.h"
#include "support/CatalogueQuery.h"
#include "support/TestMachine.h"

class SqlServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("VELMORA_SA_PASSWORD");
    Configure("");
  }

  // Rewrites machine.ini with the computer name and `extra` settings of
  // [sqlserver], and opens the machine again.
  void Configure(const std::string& sqlServerSettings) {
    std::ofstream(machine_.Folder() / "machine.ini", std::ios::trunc)
        << "[machine]\ncomputer_name=VELMORA01\n[sqlserver]\n" << sqlServerSettings << "\n";
    platform::Machine::UseFolder(machine_.Folder());
  }

  std::shared_ptr<platform::SQLServer> ConnectedServer() {
    auto server = std::make_shared<platform::SQLServer>();
    server->Connect("VELMORA01", "sa", "");
    return server;
  }

  std::filesystem::path DataFolder() const { return machine_.DriveC() / "MSSQL" / "DATA"; }

  std::string Catalogue(const std::string& sql) const { return CatalogueQuery(sql); }

  TestMachine machine_;
};

// Runs `action` and returns the failure it raised; fails the test when it
// raised none.
template <class Action>
platform::Failure FailureOf(Action action) {
  try {
    action();
  } catch (const platform::Failure& failure) {
    return failure;
  }
  ADD_FAILURE() << "no failure was raised";
  return platform::Failure(0, "", "");
}
