// The statistics blocks of the result grids, the chart scale and the alarm overview: counts,
// means, spread and band counts of the differences between two measurers over one selection,
// sums of log lengths or volumes, and the largest difference within the outlier limit.
//
// Shared arguments: reference bounds lo, hi (a value counts when lo < reference <= hi);
// Dim 0 diameter, 1 length, 2 volume; Spcs and StmType 0 for all; CtrlType 0 machine-operator,
// 1 operator-auditor, 2 machine-auditor; StemNo -1 for every stem; FileNo 0 for every file;
// Operator "All" for every operator; OutlierTot the largest absolute difference that counts.
#pragma once
#include "core/FileTable.h"

#include <string>

// Number of accepted values.
Integer CountSelectedLogs(TMainKtrFun &m, Integer lo, Integer hi, Integer Dim, Integer Spcs, Integer StmType,
                          Integer CtrlType, Integer StemNo, Integer FileNo, const std::string &Operator,
                          Single OutlierTot);

// Mean reference of the accepted values over every file, 0 when none.
Single CalcResultBlock1(TMainKtrFun &m, Integer lo, Integer hi, Integer Dim, Integer Spcs, Integer StmType,
                        Integer CtrlType, const std::string &Operator, Single OutlierTot);

// Mean difference (modes 0 diameter, 1 length, 3 ovality) or the volume-weighted difference in %
// (mode 2), 0 when none.
Single CalcDiameterBlock(TMainKtrFun &m, Integer lo, Integer hi, Integer mode, Integer Spcs, Integer StmType,
                         Integer CtrlType, Integer StemNo, Integer FileNo, const std::string &Operator,
                         Single OutlierTot);

// Number of the differences CalcDiameterBlock averages in modes 0, 1 and 3 (and CalcDeviationStats
// spreads): the same walk, every stem of a file's array. 0 tells a mean of 0 that was not measured
// from one that was.
Integer CountDiameterBlockValues(TMainKtrFun &m, Integer lo, Integer hi, Integer mode, Integer Spcs,
                                 Integer StmType, Integer CtrlType, Integer StemNo, Integer FileNo,
                                 const std::string &Operator, Single OutlierTot);

// Sample standard deviation of the accepted differences, 0 when fewer than 3.
Single CalcDeviationStats(TMainKtrFun &m, Integer lo, Integer hi, Integer Dim, Integer Spcs, Integer StmType,
                          Integer CtrlType, Integer StemNo, Integer FileNo, const std::string &Operator,
                          Single OutlierTot);

// Number of accepted differences within bandLow .. bandHigh. For one fixed argument set
// (diameter, machine-operator, 50 < reference <= 100, band -8 .. 5) every counted value is also
// traced to "LogRäknare.txt" in the data folder; a trace that cannot be written is left out.
Integer WriteLogCounter(TMainKtrFun &m, Single bandLow, Single bandHigh, Integer lo, Integer hi, Integer Dim,
                        Integer Spcs, Integer StmType, Integer CtrlType, Integer StemNo, Integer FileNo,
                        const std::string &Operator, Single OutlierTot);

// True for the one argument set whose counted values WriteLogCounter traces; a caller that counts
// by other means calls WriteLogCounter for it so that the trace is still written.
bool LogCounterTraced(Single bandLow, Single bandHigh, Integer lo, Integer hi, Integer Dim, Integer CtrlType);

// Sum of one length (kind 2) or volume (kind 4) field over the selected logs, counting values in
// (lo, hi]; a log whose field is 0 or negative adds nothing. 0 when nothing is added.
Single CalcVolumeBlock(TMainKtrFun &m, Integer lo, Integer hi, Integer kind, Integer Spcs, Integer StmType,
                       Integer fieldCode, Integer StemNo, Integer FileNo, const std::string &Operator);

// Largest absolute difference (volumes in whole %) not above OutlierTot, over the file CurFileNo
// (0 all files); lo and hi are not used. 0 when none.
Single CalcAutoScale(TMainKtrFun &m, Integer lo, Integer hi, Integer Dim, Integer Spcs, Integer StmType,
                     Integer CtrlType, const std::string &Operator, Single OutlierTot);
