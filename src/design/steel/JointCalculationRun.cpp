#include "design/steel/JointCalculationRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "design/steel/JointCollection.h"
#include "design/steel/JointInputData.h"
#include "design/steel/JointInputFile.h"
#include "design/steel/JointParams.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"

namespace joint {

namespace {

// One admissible case to calculate.
struct TJcrTask {
  int32_t Joint = 0;
  int32_t Case = 0;
  std::string Base;  // the input file name without its extension
  int32_t Code = 0;
  bool Done = false;
};

std::string JcrCaseName(const TEredmBlokkList& cases, int32_t c) {
  return c >= 0 && size_t(c) < cases.size() ? cases[size_t(c)].Text : std::string();
}

TErrorRec JcrMessage(int32_t textId, int32_t node, const std::string& caseName, int32_t caseIndex,
                     const int32_t* code = nullptr) {
  TErrorRec e;
  e.Id = kJointMessageId;
  const std::string format = ProgramText(textId);
  try {
    e.Text = code ? Format(format, node, caseName, *code) : Format(format, node, caseName);
  } catch (const std::exception&) {
    e.Text = format;  // a wording without its placeholders still says what failed
  }
  e.Value = node;
  e.SecondValue = caseIndex;
  return e;
}

// The names the calculator writes beside its input and may leave behind.
std::vector<std::string> JcrOutputNames(const std::string& base) {
  return {base + ".msf", base + ".MSFI", base + ".out", base + ".OUT", base + ".prf", base + ".tab"};
}

void JcrRemoveCaseFiles(const std::string& folder, const std::string& base) {
  for (const std::string& name : JcrOutputNames(base)) sys::RemoveFile(folder + name);
  sys::RemoveFile(folder + base + ".JIN");
}

}  // namespace

int32_t RunOutsideProgram(const std::string& program, const std::string& inputName, const std::string& folder,
                          int timeoutMs) {
  const sys::TimedRunResult r = sys::RunProgramWithLimit({program, inputName}, timeoutMs, true, folder);
  if (!r.started) return kJointCannotStart;
  if (r.timedOut) return r.killFailed ? kJointKillFailed : kJointKilled;
  if (r.exitCode < 0) return kJointNoExitCode;
  return r.exitCode;
}

void SetJointDiagramScales(double maxMoment, double maxRotation, TJointDiagramState& s) {
  s.DiagramRatio = maxMoment / maxRotation;
  s.RotationRange = 1.05 * maxRotation * 99 / 70;
  s.MomentRange = 1.05 * maxMoment;
  s.RotationTick = s.RotationRange / 10;
  s.MomentTick = s.MomentRange / 10;
  if (s.MomentTick > 1) s.MomentTick = std::trunc(s.MomentTick);
  s.RotationRange *= s.DiagramRatio;
  s.RotationTick *= s.DiagramRatio;
}

bool TJointRun::Run(const TJointRunInput& in, TJointRunProgress* progress, TErrorRecA& errors,
                    TJointResults& results) {
  errors.clear();
  TErrorRecA warnings;
  ResultsValid = false;
  Diagram = TJointDiagramState{};
  ComputedCount = 0;
  const std::string& folder = setup_.Folder;
  const bool inProcess = bool(setup_.InProcess);

  int32_t total = 0;
  for (const TKijelolesRec& j : in.Joints) total += std::max(0, j.CaseCount);
  if (progress) progress->Begin(total);
  results.assign(in.Joints.size(), {});
  for (size_t j = 0; j < in.Joints.size(); ++j) results[j].assign(size_t(std::max(0, in.Joints[j].CaseCount)), {});

  // The admissible cases; the others keep empty records and no message.
  std::vector<TJcrTask> tasks;
  for (int32_t j = 0; j < int32_t(in.Joints.size()); ++j)
    for (int32_t c = 0; c < in.Joints[size_t(j)].CaseCount; ++c)
      if (TJointCollector::IsMomentCase(in.Joints, j, c) && in.Collector.IsAxialForceSmall(in.Joints, j, c)) {
        TJcrTask t;
        t.Joint = j, t.Case = c;
        const std::string name = JointInputFileName(j, c);
        t.Base = name.substr(0, name.size() - 4);
        tasks.push_back(std::move(t));
      }
  const int32_t skipped = total - int32_t(tasks.size());
  const bool folderOk = !folder.empty() && sys::FolderExists(folder);

  // The inputs, written in list order; a file that cannot be written ends
  // the run with what was written removed.
  auto removeAll = [&] {
    for (const TJcrTask& t : tasks) JcrRemoveCaseFiles(folder, t.Base);
    if (folderOk) sys::RemoveFile(folder + kAlphaChartName);
  };
  if (folderOk) {
    try {
      WriteAlphaChart(folder);
      int32_t filled = -1;
      TInputFileData data;
      for (const TJcrTask& t : tasks) {
        if (t.Joint != filled) {
          data = FillJointInputData(in.Db, in.Joints[size_t(t.Joint)], in.Params.P.PlateMaterial,
                                    setup_.DocumentLanguage);
          filled = t.Joint;
        }
        for (const std::string& name : JcrOutputNames(t.Base)) sys::RemoveFile(folder + name);
        WriteJointInput(folder + t.Base + ".JIN", in.Params, data, in.Joints, t.Joint, t.Case);
      }
    } catch (...) {
      removeAll();
      throw;
    }
  }

  // The calculations; the stop flag is asked after every case.
  std::atomic<bool> stop{false};
  auto calculate = [&](TJcrTask& t) {
    const std::string input = t.Base + ".JIN";
    if (inProcess) {
      try {
        t.Code = setup_.InProcess(folder + input);
      } catch (...) {
        t.Code = 100;  // a calculator fault, not a missing output
      }
    } else {
      t.Code = RunOutsideProgram(setup_.Program, input, folder, kJointCalcTimeoutMs);
    }
    t.Done = true;
  };
  if (folderOk && !tasks.empty()) {
    const int32_t workers = std::clamp(setup_.Workers, 1, int32_t(tasks.size()));
    if (workers == 1) {
      for (size_t i = 0; i < tasks.size(); ++i) {
        calculate(tasks[i]);
        if (progress) {
          progress->Advance(skipped + int32_t(i) + 1);
          if (progress->StopRequested()) {
            stop.store(true);
            break;
          }
        }
      }
    } else {
      std::atomic<size_t> next{0};
      std::atomic<int32_t> done{0};
      std::mutex m;
      std::condition_variable cv;
      std::vector<std::thread> pool;
      for (int32_t w = 0; w < workers; ++w)
        pool.emplace_back([&] {
          for (;;) {
            if (stop.load()) break;
            const size_t i = next.fetch_add(1);
            if (i >= tasks.size()) break;
            calculate(tasks[i]);
            done.fetch_add(1);
            cv.notify_one();
          }
        });
      // The window's thread keeps the progress window alive meanwhile.
      for (;;) {
        const int32_t d = done.load();
        if (progress) {
          progress->Advance(skipped + d);
          if (progress->StopRequested()) stop.store(true);
        }
        if (d >= int32_t(tasks.size()) || stop.load()) break;
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::milliseconds(20));
      }
      for (std::thread& th : pool) th.join();
    }
  }

  // The outputs, read in list order up to the first case not calculated.
  bool first = true;
  double maxM = 0, maxPhi = 0;
  const std::string alpha = setup_.AlphaText, sum = setup_.SumText;
  size_t i = 0;
  for (; i < tasks.size(); ++i) {
    TJcrTask& t = tasks[i];
    const TKijelolesRec& joint = in.Joints[size_t(t.Joint)];
    const std::string caseName = JcrCaseName(in.Cases, t.Case);
    if (!folderOk) {
      errors.push_back(JcrMessage(kTxtJointNoFolder, joint.Node, caseName, t.Case));
      continue;
    }
    if (!t.Done) break;
    if (t.Code != 0) {
      errors.push_back(JcrMessage(kTxtJointCalcFailed, joint.Node, caseName, t.Case, &t.Code));
      JcrRemoveCaseFiles(folder, t.Base);
      continue;
    }
    TOutputFileData& r = results[size_t(t.Joint)][size_t(t.Case)];
    std::string points, detail;
    TOutputFileData read;
    const bool ok = ReadJointOutputFile(folder + t.Base + (inProcess ? ".MSFI" : ".msf"), points) &&
                    ReadJointOutputFile(folder + t.Base + (inProcess ? ".OUT" : ".out"), detail) &&
                    ParseJointPoints(JointTextLines(points), read);
    JcrRemoveCaseFiles(folder, t.Base);
    if (!ok) {
      errors.push_back(JcrMessage(kTxtJointNoOutputs, joint.Node, caseName, t.Case));
      continue;
    }
    read.DetailText = JointTextLines(detail);
    if (!inProcess) ConvertOutsideText(read.DetailText, alpha, sum);
    read.HasDetailText = true;
    if (first) {
      maxM = read.LastMoment, maxPhi = read.LastRotation;
      first = false;
      Diagram.WeakestMoment = read.LastMoment, Diagram.WeakestRotation = read.LastRotation;
      Diagram.WeakestNode = joint.Node, Diagram.WeakestJoint = t.Joint, Diagram.WeakestCase = t.Case;
    } else {
      maxM = std::max(maxM, read.LastMoment);
      maxPhi = std::max(maxPhi, read.LastRotation);
      if (read.LastMoment < Diagram.WeakestMoment) {
        Diagram.WeakestMoment = read.LastMoment, Diagram.WeakestRotation = read.LastRotation;
        Diagram.WeakestNode = joint.Node, Diagram.WeakestJoint = t.Joint, Diagram.WeakestCase = t.Case;
      }
    }
    const double designMoment = joint.Forces[kSlotG1][size_t(t.Case)].M;
    read.MomentOK = read.LastMoment >= designMoment;
    if (!read.MomentOK) warnings.push_back(JcrMessage(kTxtJointMomentLow, joint.Node, caseName, t.Case));
    if (read.LastMoment == 0 || read.LastRotation == 0)
      errors.push_back(JcrMessage(kTxtJointNoResistance, joint.Node, caseName, t.Case));
    r = std::move(read);
    ++ComputedCount;
  }
  if (stop.load() && !tasks.empty()) {
    // Stopped: the message names the last case calculated.
    const TJcrTask& at = i > 0 ? tasks[i - 1] : tasks[i];
    errors.push_back(JcrMessage(kTxtJointStopped, in.Joints[size_t(at.Joint)].Node, JcrCaseName(in.Cases, at.Case),
                                at.Case));
  }
  removeAll();

  ResultsValid = errors.empty();
  errors.insert(errors.end(), warnings.begin(), warnings.end());
  if (ResultsValid && ComputedCount > 0) SetJointDiagramScales(maxM, maxPhi, Diagram);
  if (progress) progress->Advance(total);
  return ComputedCount > 0;
}

}  // namespace joint
