// The steel member checks as the design codes reach them: the formula set
// installed at start-up makes the code's member check by code id, runs it
// over every point and case of the member, and hands the member its report
// text; everything else goes to the set installed before it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "design/steel/SteelMember.h"
#include "loads/data/DesignRecords.h"

// The member check of a design code on the member data and the result
// buffer; none for a code without one. workName is the temporary folder and
// the code's work name; partialFactor the code's gamma_M0 where it has one.
std::unique_ptr<TMember> CreateSteelMemberCheck(int32_t codeId, const std::string& workName,
                                                const TMemberDesignRec& member, double* results,
                                                double partialFactor);

// Runs a check made for the member: prepares it, checks every point and
// case, and moves its report into member.Report. Answers the check's
// status (0, kSteelCheckClass4, kSteelCheckZeroDivisor); may raise.
int32_t RunSteelMemberCheck(TMember& check, TMemberDesignRec& member);

// Installs the steel formulas over the set in force.
void InstallSteelDesignFormulas();
