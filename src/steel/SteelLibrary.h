#pragma once

#include "platform/XmlDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// One steel type: `ID` is the key specifications refer to, `SID` the code typed in the picker.
struct SteelType {
    QString ID;
    QString SID;
    QString Name;
    bool operator==(const SteelType&) const = default;
};

// One specification of a type; `PID` is the `ID` of its type. All values are texts as read.
struct SteelSpec {
    QString PID;
    QString SID;
    QString Spec;
    QString Heft;
    QString Units;
    QString Area;
    bool operator==(const SteelSpec&) const = default;
};

struct SteelGrade {
    QString SID;
    QString Name;
    bool operator==(const SteelGrade&) const = default;
};

// What an import added to a library.
struct SteelImportCounts {
    int types = 0;
    int specs = 0;
    int grades = 0;
};
// What the user is told after an import, in the window and on the command line alike.
QString steelImportReport(const SteelImportCounts& counts);

// The steel library: the XML document of GcData.XML kept whole, so that whatever the program
// does not know survives a save. Entries are read through the three lists; every value is
// text and codes compare as exact strings. The lists are cached and read again after a change.
//
// A file that exists but cannot be read or parsed leaves the library empty and marked
// damaged: nothing is ever written over such a file, so a hand-edited library with a typo
// is not replaced by an empty one.
//
// The file may change under a running program (the command-line tool, a second program,
// an editor). A copy without unsaved changes reads it again through refresh(); a save first
// looks at the file and, when it changed since it was read, writes what is there now plus
// this copy's own changes (additions, edits, removals), never this copy over the other's.
class SteelLibrary {
public:
    SteelLibrary();
    ~SteelLibrary();
    // A copy has its own document; the library window edits one until it saves.
    SteelLibrary(const SteelLibrary& other);
    SteelLibrary& operator=(const SteelLibrary& other);

    // Sets up the empty document, then reads `path` when it exists. A missing file is no
    // error. False when the file exists but could not be read or is not well-formed XML;
    // errorString() then names the file, line and column.
    bool LoadSteelLibrary(const QString& path);
    // The program folder's GcData.XML.
    bool LoadSteelLibrary();
    // Reads library bytes not tied to a file (an exchange file, a test fixture).
    bool loadBytes(const QByteArray& bytes, const QString& fileName);

    const QString& filePath() const { return m_path; }
    // Changes made since the file was read or last saved.
    bool isModified() const { return bool(m_base); }
    // True when the file's bytes are not those this copy last read or wrote (a file that
    // appeared or vanished counts). `quick` trusts an unchanged size and modification time.
    bool changedOnDisk(bool quick = false) const;
    // Reads the file again when it changed on disk and this copy has no unsaved changes;
    // true when it did. A file that vanished is not read: what is known stays, and the next
    // save writes it back.
    bool refresh();
    // The file exists but could not be read; adds and saves refuse.
    bool isDamaged() const { return m_damaged; }
    QString errorString() const { return m_error; }

    bool hasTypeList() const;
    bool hasSpecList() const;
    bool hasGradeList() const;

    // The lists in file order.
    const QList<SteelType>& steelTypes() const;
    const QList<SteelSpec>& steelSpecs() const;      // of every type
    const QList<SteelGrade>& steelGrades() const;
    // The specifications whose `PID` equals `typeId` exactly.
    QList<SteelSpec> steelSpecsOf(const QString& typeId) const;
    // Indexes into steelSpecs() of the specifications of `typeId`.
    QList<int> specIndexesOf(const QString& typeId) const;

    // The ID a new type gets: one above the largest numeric `ID` in the list (1 for none),
    // so a file whose IDs have gaps or were renumbered by hand never hands out a taken one;
    // above the largest 64-bit number, the smallest free positive one.
    QString nextTypeId() const;

    // Append an entry to this copy without saving. False when the list element is missing
    // or the library is damaged; nothing changes then.
    bool appendSteelType(const QString& code, const QString& name, QString* newId = nullptr);
    bool appendSteelSpec(const QString& typeId, const QString& code, const QString& spec, const QString& heft,
                         const QString& units, const QString& area);
    bool appendSteelGrade(const QString& code, const QString& name);

    // Append and write the whole library to its file at once, after reading the file again
    // if it changed. False when the list is missing (nothing written) or the save failed
    // (errorString() says why; the entry is taken back, so this copy stays what the file holds).
    bool AddSteelType(const QString& code, const QString& name);
    bool AddSteelSpec(const QString& typeId, const QString& code, const QString& spec, const QString& heft,
                      const QString& units, const QString& area);
    bool AddSteelGrade(const QString& code, const QString& name);

    // Editing this copy by list index (the library window's own changes until it saves).
    // Out-of-range indexes do nothing and return false.
    bool setSteelType(int index, const QString& code, const QString& name);
    // Removes the type and every specification of its `ID`.
    bool removeSteelType(int index);
    bool setSteelSpec(int index, const QString& code, const QString& spec, const QString& heft, const QString& units,
                      const QString& area);
    bool removeSteelSpec(int index);
    bool setSteelGrade(int index, const QString& code, const QString& name);
    bool removeSteelGrade(int index);

    // Writes the whole document to filePath(), atomically, in the encoding it was read in.
    // When the file changed since it was read, its new content with this copy's changes is
    // written (and becomes this copy); a file that became unreadable is never written over.
    bool SaveSteelLibrary();
    bool saveAs(const QString& path);

    // Exchange files (.GCK): the same layout, always UTF-8 with the byte-order mark.
    bool exportLibrary(const QString& path);
    // Merges an exchange file into this copy (not saved). Types match by code and name;
    // a new type gets a fresh ID and its specifications follow it; specifications (same
    // type, code and text) and grades (same code and name) already present are skipped.
    // A file that cannot be read changes nothing and returns false.
    bool importLibrary(const QString& path, SteelImportCounts* counts = nullptr);
    bool mergeLibrary(const SteelLibrary& other, SteelImportCounts* counts = nullptr);

    const xml::XmlDocument& document() const { return m_doc; }

private:
    pugi::xml_node list(const char* name) const;
    void invalidate() { m_cache.typesValid = m_cache.specsValid = m_cache.specKeysValid = m_cache.gradesValid = false; }
    // Each list is read when first asked for: a sheet window that only picks types never
    // converts the specifications.
    void ensureTypes() const;
    void ensureSpecs() const;
    void ensureSpecKeys() const;  // the entries' nodes and PIDs, nothing converted
    void ensureGrades() const;
    void ensureCache() const;
    bool refuseChange();
    bool saveTo(const QString& path);
    bool saveOrTakeBack(bool wasModified);
    // Before the first unsaved change: keeps the document as the file has it.
    void markChanged();
    bool takeInChangesOnDisk();

    // What the file was when this copy last read or wrote it.
    struct FileStamp {
        bool exists = false;
        qint64 size = -1;
        qint64 modified = 0;
        QByteArray hash;
    };
    static FileStamp stampOf(const QString& path, bool withHash);

    xml::XmlDocument m_doc;
    QString m_path;
    QString m_error;
    QString m_loadError;  // why a damaged file was not read
    bool m_damaged = false;
    // The document as the file held it, while this copy has changes not saved.
    std::unique_ptr<xml::XmlDocument> m_base;
    mutable FileStamp m_stamp;

    struct Cache {
        QList<SteelType> types;
        QList<SteelSpec> specs;
        QList<SteelGrade> grades;
        std::vector<pugi::xml_node> typeNodes;
        std::vector<pugi::xml_node> specNodes;
        std::vector<pugi::xml_node> gradeNodes;
        std::vector<const char*> specPids;  // into the document, valid until it changes
        bool typesValid = false;
        bool specKeysValid = false;
        bool specsValid = false;
        bool gradesValid = false;
    };
    mutable Cache m_cache;
};
