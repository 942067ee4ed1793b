// The one failure hierarchy of the launcher: every operation that cannot
// deliver its result throws one of these. A failure carries its kind, an
// optional message, the call frames where it arose and an optional cause.
#pragma once

#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/frames.h"
#include "base/text.h"

namespace tessfold {

class Failure : public std::exception {
 public:
  /// A failure without a message.
  explicit Failure(std::source_location where = std::source_location::current());
  explicit Failure(std::optional<Text> message, std::source_location where = std::source_location::current());
  Failure(std::optional<Text> message, const Failure& cause,
          std::source_location where = std::source_location::current());

  /// The kind's name as the error report prints it.
  virtual const char* kindName() const noexcept = 0;
  /// A copy of the same dynamic kind, so that causes can be kept.
  virtual std::shared_ptr<const Failure> clone() const = 0;
  /// The kind's name, then ": " and the message when there is one.
  Text headline() const;

  const std::optional<Text>& message() const noexcept { return message_; }
  const std::vector<Frame>& frames() const noexcept { return frames_; }
  const Failure* cause() const noexcept { return cause_.get(); }

  const char* what() const noexcept override { return kindName(); }

 private:
  std::optional<Text> message_;
  std::vector<Frame> frames_;
  std::shared_ptr<const Failure> cause_;
};

#define TESSFOLD_FAILURE_KIND(Name, Base)                                                           \
  class Name : public Base {                                                                        \
   public:                                                                                          \
    using Base::Base;                                                                               \
    const char* kindName() const noexcept override { return #Name; }                                \
    std::shared_ptr<const Failure> clone() const override { return std::make_shared<Name>(*this); } \
  }

/// The launcher's own failures, with the messages the launch steps give.
TESSFOLD_FAILURE_KIND(StateFailure, Failure);
/// A general I/O failure carrying the system's message; also the base of the
/// specific I/O kinds below, so that `catch (const IoFailure&)` takes them all.
TESSFOLD_FAILURE_KIND(IoFailure, Failure);
/// The file or a folder on its way does not exist; the message is the path.
TESSFOLD_FAILURE_KIND(NoSuchFileFailure, IoFailure);
/// An entry of that name exists already.
TESSFOLD_FAILURE_KIND(FileExistsFailure, IoFailure);
/// The system denied access.
TESSFOLD_FAILURE_KIND(AccessDeniedFailure, IoFailure);
/// The use of an absent value; it has no message.
TESSFOLD_FAILURE_KIND(MissingValueFailure, Failure);
/// A text cut at a position outside it.
TESSFOLD_FAILURE_KIND(IndexFailure, Failure);
/// A text that is no valid Windows path.
TESSFOLD_FAILURE_KIND(PathSyntaxFailure, Failure);
/// An argument that an operation cannot work with.
TESSFOLD_FAILURE_KIND(ArgumentFailure, Failure);
/// An I/O failure met while reading the entries of an open listing; it is
/// deliberately no IoFailure, so handlers that wrap I/O failures let it pass.
TESSFOLD_FAILURE_KIND(UncheckedIoFailure, Failure);
/// Anything else that escaped: out of memory, a standard-library exception.
TESSFOLD_FAILURE_KIND(InternalFailure, Failure);

/// The index failure of a text of `length` UTF-16 units cut at [begin, end).
IndexFailure rangeFailure(long long begin, long long end, std::size_t length);

}  // namespace tessfold
