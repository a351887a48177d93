#pragma once
// Base of the records kept as JSON files in the persistent data folder. A record writes itself as
// a whole; loading replaces the live record (see Save) with the one read from the file.
#include <cstdint>
#include <string>

class SaveData {
public:
    virtual ~SaveData() = default;

    /// Writes the record as JSON to savePath, replacing the file atomically. A failure is logged
    /// and leaves both the file and the record unchanged.
    virtual void Save();
    /// Reads savePath if it exists and applies it. An unusable file (unreadable, not a regular file,
    /// larger than RECORD_MAX_BYTES, invalid) is logged, kept aside as savePath + ".bak" and the
    /// record is reset; a file with some unusable members is kept aside the same way before the
    /// members that could be read are used.
    virtual void Load();
    /// Replaces the live record with a default one and saves it.
    virtual void Reset() = 0;
    /// Parses JSON text into a new record and makes it the live one; throws when it is no record.
    /// Returns how many members could not be used (those keep their defaults).
    virtual int ApplyDataString(const std::string& dataString) = 0;

    /// Full path of the record's file; follows the data folder when that changes.
    const std::string& SavePath();

    /// Not serialised.
    std::string savePath;

protected:
    explicit SaveData(const char* fileName);
    SaveData(const SaveData&) = default;
    SaveData& operator=(const SaveData&) = default;

    virtual std::string ToJsonText() const = 0;
    /// Keeps the text of a file that could not be used as savePath + ".bak".
    void KeepBackup(const std::string& text);
    /// Moves the file at savePath aside as savePath + ".bak" (when its text cannot be read).
    void MoveAside();

private:
    const char* fileName;
    std::uint64_t pathGeneration = 0;
};
