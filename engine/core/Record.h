#pragma once
#include <functional>
#include <string>
#include <vector>

namespace wob {

class Archive;

// A saved record (a player's data kept under one key of the store) as JSON text, through the
// same field list as content: `serialize` names each field once, and the record is one JSON
// object with a member per field in that order.

// Floats go out in their shortest form that reads back as the same float.
std::string WriteRecord(const std::function<void(Archive&)>& serialize);

// Reads the members it finds by name over the fields' values; unknown members are ignored. The
// game alone writes records, so a member must be of its field's kind exactly (1 is no bool,
// 2.5 no whole number) and fit it: one that does not keeps the field's value, a list entry of
// the wrong kind is dropped, and each is noted in `problems` with the member's name, so one bad
// member never costs the player the rest of the record. False, with `error`, when the text is
// no JSON object: then nothing is read.
bool ReadRecord(const std::string& text, const std::function<void(Archive&)>& serialize, std::string& error,
                std::vector<std::string>& problems);

// The notes of one record for one log line.
std::string JoinProblems(const std::vector<std::string>& problems);

}  // namespace wob
