// The batch runner: reads the [Batches] section of the description file with
// rules of its own, and runs the batch file of each line in the destination
// folder, one after the other, each awaited through the console windows.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// Runs every line of [Batches]. True when the header was found and the section
// walked to its end, whatever its lines did; false when the description file
// cannot be opened or holds no [Batches] header (each after its message).
bool ProcessBatches(std::string strDescFile, std::string strSourceFolder,
                    std::string strInstallFolder, std::string strLogin,
                    std::string strPassword);

// Starts a complete command line and waits until a console window has opened
// and then until none is left open. False when it cannot be started.
bool RunBatchAndWait(const std::string& strCommand);

// As above, with the time that console windows of other programs may stay
// open once the started batch itself has ended.
bool RunBatchAndWait(const std::string& strCommand,
                     std::chrono::milliseconds otherConsolesGrace);

// The number of commas of `strLine`; the positions (from 1) of the first two
// go to iFirstComma and iSecondComma, 0 where there is none.
int16_t FindCommas(const std::string& strLine, int16_t& iFirstComma, int16_t& iSecondComma);

// The characters from position iStart through iEnd, both included; empty when
// iEnd is iStart - 1 or iStart lies beyond the end of the text.
std::string MidText(const std::string& strText, int16_t iStart, int16_t iEnd);
