// The two statements step 10 sends to the server for a [SQL Databases]
// entry, built exactly as the server is to receive them.
#pragma once

#include <cstdint>
#include <string>

// "CREATE DATABASE name ON dev = <size text>", with " LOG ON dev = <size
// text>" only for a log size above 0. A size that is not negative thus
// stands two blanks after its equals sign.
std::string CreationStatement(const std::string& dbName, const std::string& dataDevice,
                              int32_t dataSize, const std::string& logDevice, int32_t logSize);

// "load database name from DISK = '<path>'", every quote of the path doubled.
std::string LoadStatement(const std::string& dbName, const std::string& dumpPath);
