/*
 * Keeps the steel library, an XML document with lists of types, specifications and grades, in
 * memory and writes it back to its file. Readers see each list through a cache built lazily from
 * the document and dropped by invalidate() after every edit. The first edit snapshots the document
 * into m_base. When saving over a file that changed since the stamp taken at load, the changes
 * made since that snapshot are replayed onto the file's current content before writing. The Add
 * methods refresh, edit and save in one step, taking the addition back if saving fails and no
 * earlier edit was unsaved; import merges another library by matching entries.
 */
#include "steel/SteelLibrary.h"

#include "platform/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstring>
#include <limits>

namespace {

// Each list is the first child of the root with the list name; its entries are that list's
// children with the entry name.
constexpr const char* kTypeList = "types";
constexpr const char* kTypeEntry = "type";
constexpr const char* kSpecList = "Spec";
constexpr const char* kSpecEntry = "SpecList";
constexpr const char* kGradeList = "Brand";
constexpr const char* kGradeEntry = "BrandType";

// Reads the named attributes of an entry in one pass over its attributes; the first of a
// name wins, as in a lookup by name. The picker's first list costs this for every entry.
template <size_t N>
void readAttributes(pugi::xml_node n, const char* const (&names)[N], QString* (&&out)[N])
{
    // The first attribute of a name fills its slot and later ones with that name are skipped; a
    // name the entry lacks leaves its string untouched.
    bool seen[N] = {};
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        for (size_t i = 0; i < N; ++i) {
            if (!seen[i] && xml::sameName(a.name(), names[i])) {
                seen[i] = true;
                *out[i] = QString::fromUtf8(a.value());
                break;
            }
        }
    }
}

SteelType readType(pugi::xml_node n)
{
    static const char* const names[] = {"ID", "SID", "Name"};
    SteelType t;
    readAttributes(n, names, {&t.ID, &t.SID, &t.Name});
    return t;
}

SteelSpec readSpec(pugi::xml_node n)
{
    static const char* const names[] = {"PID", "SID", "Spec", "Heft", "Units", "Area"};
    SteelSpec s;
    readAttributes(n, names, {&s.PID, &s.SID, &s.Spec, &s.Heft, &s.Units, &s.Area});
    return s;
}

SteelGrade readGrade(pugi::xml_node n)
{
    static const char* const names[] = {"SID", "Name"};
    SteelGrade g;
    readAttributes(n, names, {&g.SID, &g.Name});
    return g;
}

// Told by the kind of entry, not by the element the file lacks.
QString missingListText(const char* name)
{
    // Any name other than the type or specification list gives the grade wording.
    const QString what = qstrcmp(name, kTypeList) == 0   ? QStringLiteral("类型")
                         : qstrcmp(name, kSpecList) == 0 ? QStringLiteral("规格")
                                                         : QStringLiteral("牌号");
    return QStringLiteral("钢材库文件中没有%1表，无法添加%1。").arg(what);
}

// A specification is the same as another when it belongs to the same type and has the
// same code and text; the key joins the three with a separator no attribute text holds.
QString specKey(const QString& pid, const QString& sid, const QString& spec)
{
    // The NUL separator keeps ("1", "A", "20") and ("1", "A2", "0") apart, which plain joining
    // would make equal.
    return pid + QChar(0) + sid + QChar(0) + spec;
}

QString pairKey(const QString& a, const QString& b)
{
    // Uses the same separator for the code and name of types and grades.
    return a + QChar(0) + b;
}


// One above the largest numeric ID; at the very top of the range the smallest positive
// number no ID holds, so two new types never share one.
QString freeTypeId(const QList<QString>& ids)
{
    // IDs that are not numbers after trimming are ignored. Since largest starts at 0, an empty or
    // negative-only list gives 1, and {"3", " 7", "x"} gives 8.
    qint64 largest = 0;
    QSet<qint64> used;
    for (const QString& text : ids) {
        bool ok = false;
        const qint64 id = text.trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        used.insert(id);
        largest = std::max(largest, id);
    }
    // The test keeps largest + 1 from overflowing; only then is the range scanned from 1.
    if (largest < std::numeric_limits<qint64>::max())
        return QString::number(largest + 1);
    for (qint64 id = 1;; ++id)
        if (!used.contains(id))
            return QString::number(id);
}

// An entry's identity when two versions of the library are compared: every attribute,
// names without regard to case, in the order written.
QByteArray entryKey(pugi::xml_node n)
{
    // Only ASCII capitals are lowered, and values keep their case; the same attributes in another
    // order give another key.
    QByteArray k;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        for (const char* c = a.name(); *c; ++c)
            k += (*c >= 'A' && *c <= 'Z') ? char(*c - 'A' + 'a') : *c;
        k += '\0';
        k += a.value();
        k += '\0';
    }
    return k;
}

// IDs compare as their exact bytes, without trimming.
QByteArray idOf(pugi::xml_node n, const char* name)
{
    return QByteArray(xml::attribute(n, name).value());
}

// The entries of one list that `ours` no longer has and those it has anew, compared with
// `base` as multisets in document order.
struct ListDiff {
    std::vector<pugi::xml_node> removed;  // nodes of base
    std::vector<pugi::xml_node> added;    // nodes of ours
};

// Counts each key on both sides, then lets every base entry consume one of ours and every entry of
// ours consume one of base. For example, base [A, A, B] against ours [A, C] removes the second A
// and B, and adds C.
ListDiff diffList(pugi::xml_node baseRoot, pugi::xml_node ourRoot, const char* listName, const char* entryName)
{
    const std::vector<pugi::xml_node> b = xml::children(xml::firstChild(baseRoot, listName), entryName);
    const std::vector<pugi::xml_node> o = xml::children(xml::firstChild(ourRoot, listName), entryName);
    QHash<QByteArray, int> inBase;
    QHash<QByteArray, int> inOurs;
    for (pugi::xml_node n : b)
        ++inBase[entryKey(n)];
    for (pugi::xml_node n : o)
        ++inOurs[entryKey(n)];
    ListDiff d;
    for (pugi::xml_node n : b) {
        int& left = inOurs[entryKey(n)];
        if (left > 0)
            --left;
        else
            d.removed.push_back(n);
    }
    for (pugi::xml_node n : o) {
        int& left = inBase[entryKey(n)];
        if (left > 0)
            --left;
        else
            d.added.push_back(n);
    }
    return d;
}

// Returns the first entry whose attributes match exactly, or a null node.
pugi::xml_node findEntry(pugi::xml_node list, const char* entryName, const QByteArray& key)
{
    for (pugi::xml_node n : xml::children(list, entryName))
        if (entryKey(n) == key)
            return n;
    return {};
}

// A list that theirs lacks is appended at the end of the root.
pugi::xml_node listOrNew(pugi::xml_node root, const char* name)
{
    pugi::xml_node l = xml::firstChild(root, name);
    return l ? l : root.append_child(name);
}

// All attributes are replaced in from's order; the node keeps its place in the list and any
// children.
void copyAttributes(pugi::xml_node to, pugi::xml_node from)
{
    while (to.first_attribute())
        to.remove_attribute(to.first_attribute());
    for (pugi::xml_attribute a = from.first_attribute(); a; a = a.next_attribute())
        to.append_copy(a);
}

// Brings what `ours` changed since `base` into `theirs`, the file as another program left
// it. Types are followed by ID, so an edited type is edited where it stands; a new type
// whose ID the other side took meanwhile gets a free one, and its new specifications follow
// it. Specifications and grades have no key of their own: an edit is the old entry removed
// and the new one added.
void applyChanges(pugi::xml_node baseRoot, pugi::xml_node ourRoot, pugi::xml_node theirRoot)
{
    // Maps the ID a new type had in ours to the one it got in theirs, so its new specifications
    // can follow it.
    QHash<QByteArray, QByteArray> newIds;
    // IDs of types this copy removed that theirs still had unchanged; their specifications are
    // dropped below.
    QSet<QByteArray> removedTypeIds;
    {
        const ListDiff d = diffList(baseRoot, ourRoot, kTypeList, kTypeEntry);
        pugi::xml_node list = xml::firstChild(theirRoot, kTypeList);
        // Captures list by reference, so it searches the list as reassigned when theirs lacked
        // one.
        auto typeWithId = [&](const QByteArray& id) -> pugi::xml_node {
            for (pugi::xml_node n : xml::children(list, kTypeEntry))
                if (idOf(n, "ID") == id)
                    return n;
            return {};
        };
        std::vector<bool> used(d.added.size(), false);
        for (pugi::xml_node r : d.removed) {
            const QByteArray id = idOf(r, "ID");
            // An edited type shows as a removed and an added entry with the same ID; the first
            // unpaired added entry with that ID is taken as the edit.
            size_t edit = 0;
            while (edit < d.added.size() && (used[edit] || idOf(d.added[edit], "ID") != id))
                ++edit;
            if (edit < d.added.size()) {
                used[edit] = true;
                // The edit lands on theirs' type with that ID; if the other side removed that
                // type, the edit is dropped.
                if (pugi::xml_node t = typeWithId(id))
                    copyAttributes(t, d.added[edit]);
                continue;
            }
            // A real removal takes only an entry still exactly as in base, so an entry the other
            // side edited stays.
            if (pugi::xml_node t = findEntry(list, kTypeEntry, entryKey(r))) {
                list.remove_child(t);
                removedTypeIds.insert(id);
            }
        }
        for (size_t i = 0; i < d.added.size(); ++i) {
            if (used[i])
                continue;
            // Fetched each time: listOrNew creates the list once when theirs has none.
            list = listOrNew(theirRoot, kTypeList);
            const QByteArray id = idOf(d.added[i], "ID");
            pugi::xml_node e = list.append_copy(d.added[i]);
            // typeWithId gives the first type with that ID; if that is not the copy just appended,
            // the ID was taken meanwhile. With theirs holding 1 to 5 and ours adding 5, the copy
            // becomes 6 and newIds maps 5 to 6.
            if (typeWithId(id) != e) {
                QList<QString> ids;
                for (pugi::xml_node n : xml::children(list, kTypeEntry))
                    ids.append(QString::fromUtf8(xml::attribute(n, "ID").value()));
                const QString fresh = freeTypeId(ids);
                xml::setAttributeText(e, "ID", fresh);
                newIds.insert(id, fresh.toUtf8());
            }
        }
        // A removed type takes along what the other side gave it meanwhile.
        for (auto it = removedTypeIds.begin(); it != removedTypeIds.end();)
            it = typeWithId(*it) ? removedTypeIds.erase(it) : std::next(it);
    }
    {
        const ListDiff d = diffList(baseRoot, ourRoot, kSpecList, kSpecEntry);
        pugi::xml_node list = xml::firstChild(theirRoot, kSpecList);
        for (pugi::xml_node r : d.removed)
            if (pugi::xml_node t = findEntry(list, kSpecEntry, entryKey(r)))
                list.remove_child(t);
        // Walks a list taken beforehand, so removing entries during the walk leaves it intact.
        if (!removedTypeIds.isEmpty())
            for (pugi::xml_node n : xml::children(list, kSpecEntry))
                if (removedTypeIds.contains(idOf(n, "PID")))
                    list.remove_child(n);
        for (pugi::xml_node a : d.added) {
            list = listOrNew(theirRoot, kSpecList);
            pugi::xml_node e = list.append_copy(a);
            // A specification of a type that moved to a fresh ID takes that ID as its PID.
            const auto it = newIds.constFind(idOf(a, "PID"));
            if (it != newIds.constEnd())
                xml::setAttributeText(e, "PID", QString::fromUtf8(*it));
        }
    }
    {
        // Grades have no ID, so only exact removals and appended additions apply.
        const ListDiff d = diffList(baseRoot, ourRoot, kGradeList, kGradeEntry);
        pugi::xml_node list = xml::firstChild(theirRoot, kGradeList);
        for (pugi::xml_node r : d.removed)
            if (pugi::xml_node t = findEntry(list, kGradeEntry, entryKey(r)))
                list.remove_child(t);
        for (pugi::xml_node a : d.added)
            listOrNew(theirRoot, kGradeList).append_copy(a);
    }
}

} // namespace

SteelLibrary::SteelLibrary() = default;

SteelLibrary::~SteelLibrary() = default;

// m_cache is left out because its nodes belong to the other document; m_base is deep-copied so the
// two libraries never share one snapshot.
SteelLibrary::SteelLibrary(const SteelLibrary& other)
    : m_doc(other.m_doc), m_path(other.m_path), m_error(other.m_error), m_loadError(other.m_loadError),
      m_damaged(other.m_damaged),
      m_base(other.m_base ? std::make_unique<xml::XmlDocument>(*other.m_base) : nullptr), m_stamp(other.m_stamp)
{
}

SteelLibrary& SteelLibrary::operator=(const SteelLibrary& other)
{
    if (this != &other) {
        m_doc = other.m_doc;
        m_path = other.m_path;
        m_error = other.m_error;
        m_loadError = other.m_loadError;
        m_damaged = other.m_damaged;
        m_base = other.m_base ? std::make_unique<xml::XmlDocument>(*other.m_base) : nullptr;
        m_stamp = other.m_stamp;
        // The cache held nodes of the document just replaced.
        invalidate();
    }
    return *this;
}

bool SteelLibrary::LoadSteelLibrary()
{
    return LoadSteelLibrary(programFile(QStringLiteral("GcData.XML")));
}

// A missing file is no error: the library stays empty and the stamp records the file as absent, so
// a file appearing later reads as a change. A parse error keeps its text in m_loadError and marks
// the library damaged, which blocks every edit and save until a good load.
bool SteelLibrary::LoadSteelLibrary(const QString& path)
{
    m_path = path;
    m_error.clear();
    m_loadError.clear();
    m_damaged = false;
    m_doc.reset();
    m_base.reset();
    invalidate();
    // Taken before reading: a change made meanwhile is found at the next look, never missed.
    m_stamp = stampOf(path, true);
    if (!QFileInfo::exists(path))
        return true;
    if (m_doc.load(path))
        return true;
    m_error = m_loadError = m_doc.errorString();
    m_damaged = true;
    m_doc.reset();
    return false;
}

// Without a path, changedOnDisk reports no change and saving needs saveAs.
bool SteelLibrary::loadBytes(const QByteArray& bytes, const QString& fileName)
{
    m_path.clear();
    m_base.reset();
    m_stamp = {};
    m_error.clear();
    m_loadError.clear();
    m_damaged = false;
    invalidate();
    if (m_doc.loadBytes(bytes, fileName))
        return true;
    m_error = m_loadError = m_doc.errorString();
    m_damaged = true;
    m_doc.reset();
    return false;
}

pugi::xml_node SteelLibrary::list(const char* name) const
{
    return xml::firstChild(m_doc.root(), name);
}

bool SteelLibrary::hasTypeList() const { return bool(list(kTypeList)); }
bool SteelLibrary::hasSpecList() const { return bool(list(kSpecList)); }
bool SteelLibrary::hasGradeList() const { return bool(list(kGradeList)); }

// typeNodes and types are built together, so an index means the same entry in both; set and remove
// by index rely on this.
void SteelLibrary::ensureTypes() const
{
    if (m_cache.typesValid)
        return;
    m_cache.typeNodes = xml::children(list(kTypeList), kTypeEntry);
    m_cache.types.clear();
    m_cache.types.reserve(qsizetype(m_cache.typeNodes.size()));
    for (pugi::xml_node n : m_cache.typeNodes)
        m_cache.types.append(readType(n));
    m_cache.typesValid = true;
}

void SteelLibrary::ensureSpecs() const
{
    if (m_cache.specsValid)
        return;
    // Reuses the nodes ensureSpecKeys listed, so specs, specNodes and specPids share indexes.
    ensureSpecKeys();
    m_cache.specs.clear();
    m_cache.specs.reserve(qsizetype(m_cache.specNodes.size()));
    for (pugi::xml_node n : m_cache.specNodes)
        m_cache.specs.append(readSpec(n));
    m_cache.specsValid = true;
}

void SteelLibrary::ensureGrades() const
{
    if (m_cache.gradesValid)
        return;
    m_cache.gradeNodes = xml::children(list(kGradeList), kGradeEntry);
    m_cache.grades.clear();
    m_cache.grades.reserve(qsizetype(m_cache.gradeNodes.size()));
    for (pugi::xml_node n : m_cache.gradeNodes)
        m_cache.grades.append(readGrade(n));
    m_cache.gradesValid = true;
}

void SteelLibrary::ensureCache() const
{
    // The index-based edits need all three lists, as removing a type also removes its
    // specifications.
    ensureTypes();
    ensureSpecs();
    ensureGrades();
}

const QList<SteelType>& SteelLibrary::steelTypes() const
{
    ensureTypes();
    return m_cache.types;
}

const QList<SteelSpec>& SteelLibrary::steelSpecs() const
{
    ensureSpecs();
    return m_cache.specs;
}

const QList<SteelGrade>& SteelLibrary::steelGrades() const
{
    ensureGrades();
    return m_cache.grades;
}

void SteelLibrary::ensureSpecKeys() const
{
    if (m_cache.specKeysValid)
        return;
    // specPids holds pointers into the document's attribute text, valid only until the document
    // changes, which is why each edit below ends with invalidate().
    m_cache.specNodes = xml::children(list(kSpecList), kSpecEntry);
    m_cache.specPids.clear();
    m_cache.specPids.reserve(m_cache.specNodes.size());
    for (pugi::xml_node n : m_cache.specNodes)
        m_cache.specPids.push_back(xml::attribute(n, "PID").value());
    m_cache.specKeysValid = true;
}

QList<SteelSpec> SteelLibrary::steelSpecsOf(const QString& typeId) const
{
    QList<SteelSpec> out;
    // With the full list already converted, filtering it gives the same answer without touching
    // the document.
    if (m_cache.specsValid) {
        for (const SteelSpec& s : m_cache.specs)
            if (s.PID == typeId)
                out.append(s);
        return out;
    }
    // Only the type's own entries are converted: the picker asks for one type at a time.
    ensureSpecKeys();
    const QByteArray id = typeId.toUtf8();
    // PIDs compare byte for byte, without trimming.
    for (size_t i = 0; i < m_cache.specPids.size(); ++i)
        if (std::strcmp(m_cache.specPids[i], id.constData()) == 0)
            out.append(readSpec(m_cache.specNodes[i]));
    return out;
}

// Indexes into steelSpecs(), the numbering that setSteelSpec and removeSteelSpec take.
QList<int> SteelLibrary::specIndexesOf(const QString& typeId) const
{
    QList<int> out;
    const QList<SteelSpec>& specs = steelSpecs();
    for (int i = 0; i < specs.size(); ++i)
        if (specs[i].PID == typeId)
            out.append(i);
    return out;
}

QString SteelLibrary::nextTypeId() const
{
    QList<QString> ids;
    for (const SteelType& t : steelTypes())
        ids.append(t.ID);
    return freeTypeId(ids);
}

// Without withHash, only existence, size and time are taken; a file that cannot be read whole
// keeps an empty hash.
SteelLibrary::FileStamp SteelLibrary::stampOf(const QString& path, bool withHash)
{
    FileStamp st;
    const QFileInfo fi(path);
    st.exists = fi.exists();
    if (!st.exists)
        return st;
    st.size = fi.size();
    st.modified = fi.lastModified().toMSecsSinceEpoch();
    // Only a regular file is read: a pipe or a device would never end.
    if (withHash && fi.isFile()) {
        QFile f(path);
        QCryptographicHash h(QCryptographicHash::Sha1);
        if (f.open(QIODevice::ReadOnly) && h.addData(&f))
            st.hash = h.result();
    }
    return st;
}

// A change in existence counts as a change. A quick look trusts equal size and time; otherwise the
// SHA-1 decides. A file touched but unchanged is therefore no change, and its new stamp is kept,
// making the next quick look cheap.
bool SteelLibrary::changedOnDisk(bool quick) const
{
    if (m_path.isEmpty())
        return false;
    FileStamp now = stampOf(m_path, false);
    if (now.exists != m_stamp.exists)
        return true;
    if (!now.exists)
        return false;
    if (quick && now.size == m_stamp.size && now.modified == m_stamp.modified)
        return false;
    now = stampOf(m_path, true);
    if (now.hash != m_stamp.hash)
        return true;
    m_stamp = now;  // touched, same bytes
    return false;
}

bool SteelLibrary::refresh()
{
    // Reloads only with a path, no unsaved edits, a change on disk and a file still there; a
    // deleted file leaves the copy in memory as it is.
    if (m_path.isEmpty() || isModified() || !changedOnDisk(true) || !QFileInfo::exists(m_path))
        return false;
    LoadSteelLibrary(m_path);
    return true;
}

void SteelLibrary::markChanged()
{
    // Only the first change takes the snapshot; later edits keep it. m_base thus stays the
    // document as last read, saved or merged, which applyChanges needs as its base.
    if (!m_base)
        m_base = std::make_unique<xml::XmlDocument>(m_doc);
}

bool SteelLibrary::refuseChange()
{
    // Besides refusing, sets m_error with the load error for the caller to show.
    if (!m_damaged)
        return false;
    m_error = QStringLiteral("钢材库文件有错误，不能修改：%1").arg(m_loadError);
    return true;
}

bool SteelLibrary::appendSteelType(const QString& code, const QString& name, QString* newId)
{
    if (refuseChange())
        return false;
    pugi::xml_node l = list(kTypeList);
    if (!l) {
        m_error = missingListText(kTypeList);
        return false;
    }
    // The ID is taken before the entry exists, from the IDs now in the list.
    const QString id = nextTypeId();
    markChanged();
    pugi::xml_node e = l.append_child("Type");
    xml::appendAttribute(e, "ID", id);
    xml::appendAttribute(e, "SID", code);
    xml::appendAttribute(e, "Name", name);
    invalidate();
    if (newId)
        *newId = id;
    return true;
}

bool SteelLibrary::appendSteelSpec(const QString& typeId, const QString& code, const QString& spec, const QString& heft,
                                   const QString& units, const QString& area)
{
    if (refuseChange())
        return false;
    pugi::xml_node l = list(kSpecList);
    if (!l) {
        m_error = missingListText(kSpecList);
        return false;
    }
    markChanged();
    pugi::xml_node e = l.append_child(kSpecEntry);
    xml::appendAttribute(e, "PID", typeId);
    xml::appendAttribute(e, "SID", code);
    xml::appendAttribute(e, "Spec", spec);
    xml::appendAttribute(e, "Heft", heft);
    xml::appendAttribute(e, "Units", units);
    xml::appendAttribute(e, "Area", area);
    invalidate();
    return true;
}

bool SteelLibrary::appendSteelGrade(const QString& code, const QString& name)
{
    if (refuseChange())
        return false;
    pugi::xml_node l = list(kGradeList);
    if (!l) {
        m_error = missingListText(kGradeList);
        return false;
    }
    markChanged();
    pugi::xml_node e = l.append_child(kGradeEntry);
    xml::appendAttribute(e, "SID", code);
    xml::appendAttribute(e, "Name", name);
    invalidate();
    return true;
}

// wasModified is whether edits were unsaved before this addition. In that case m_base also holds
// those edits, so the document is not rolled back and the addition stays in memory unsaved.
bool SteelLibrary::saveOrTakeBack(bool wasModified)
{
    if (SaveSteelLibrary())
        return true;
    // The copy stays as the file is, so trying again does not add the entry twice.
    if (!wasModified && m_base) {
        m_doc = *m_base;
        m_base.reset();
    }
    invalidate();
    return false;
}

bool SteelLibrary::AddSteelType(const QString& code, const QString& name)
{
    // Refreshes first, so with no unsaved edits the addition lands on the file's newest content;
    // `was` is read after the refresh.
    refresh();
    const bool was = isModified();
    return appendSteelType(code, name) && saveOrTakeBack(was);
}

bool SteelLibrary::AddSteelSpec(const QString& typeId, const QString& code, const QString& spec, const QString& heft,
                                const QString& units, const QString& area)
{
    refresh();
    const bool was = isModified();
    return appendSteelSpec(typeId, code, spec, heft, units, area) && saveOrTakeBack(was);
}

bool SteelLibrary::AddSteelGrade(const QString& code, const QString& name)
{
    refresh();
    const bool was = isModified();
    return appendSteelGrade(code, name) && saveOrTakeBack(was);
}

bool SteelLibrary::setSteelType(int index, const QString& code, const QString& name)
{
    ensureCache();
    // Checks m_damaged directly, so a refusal here leaves m_error untouched; edits by index are
    // not saved until SaveSteelLibrary.
    if (m_damaged || index < 0 || size_t(index) >= m_cache.typeNodes.size())
        return false;
    markChanged();
    const pugi::xml_node n = m_cache.typeNodes[size_t(index)];
    // The ID stays, so the type's specifications stay with it.
    xml::setAttributeText(n, "SID", code);
    xml::setAttributeText(n, "Name", name);
    invalidate();
    return true;
}

bool SteelLibrary::removeSteelType(int index)
{
    ensureCache();
    if (m_damaged || index < 0 || size_t(index) >= m_cache.typeNodes.size())
        return false;
    markChanged();
    const QString id = m_cache.types[index].ID;
    // Specifications whose PID is the type's ID go with it; the cached nodes were listed before
    // any removal, so the indexes hold through the loop.
    for (int i = 0; i < m_cache.specs.size(); ++i) {
        if (m_cache.specs[i].PID == id) {
            pugi::xml_node n = m_cache.specNodes[size_t(i)];
            n.parent().remove_child(n);
        }
    }
    pugi::xml_node n = m_cache.typeNodes[size_t(index)];
    n.parent().remove_child(n);
    invalidate();
    return true;
}

bool SteelLibrary::setSteelSpec(int index, const QString& code, const QString& spec, const QString& heft,
                                const QString& units, const QString& area)
{
    ensureCache();
    if (m_damaged || index < 0 || size_t(index) >= m_cache.specNodes.size())
        return false;
    markChanged();
    const pugi::xml_node n = m_cache.specNodes[size_t(index)];
    xml::setAttributeText(n, "SID", code);
    xml::setAttributeText(n, "Spec", spec);
    xml::setAttributeText(n, "Heft", heft);
    xml::setAttributeText(n, "Units", units);
    xml::setAttributeText(n, "Area", area);
    invalidate();
    return true;
}

bool SteelLibrary::removeSteelSpec(int index)
{
    ensureCache();
    if (m_damaged || index < 0 || size_t(index) >= m_cache.specNodes.size())
        return false;
    markChanged();
    pugi::xml_node n = m_cache.specNodes[size_t(index)];
    n.parent().remove_child(n);
    invalidate();
    return true;
}

bool SteelLibrary::setSteelGrade(int index, const QString& code, const QString& name)
{
    ensureCache();
    if (m_damaged || index < 0 || size_t(index) >= m_cache.gradeNodes.size())
        return false;
    markChanged();
    const pugi::xml_node n = m_cache.gradeNodes[size_t(index)];
    xml::setAttributeText(n, "SID", code);
    xml::setAttributeText(n, "Name", name);
    invalidate();
    return true;
}

bool SteelLibrary::removeSteelGrade(int index)
{
    ensureCache();
    if (m_damaged || index < 0 || size_t(index) >= m_cache.gradeNodes.size())
        return false;
    markChanged();
    pugi::xml_node n = m_cache.gradeNodes[size_t(index)];
    n.parent().remove_child(n);
    invalidate();
    return true;
}

bool SteelLibrary::saveTo(const QString& path)
{
    if (refuseChange())
        return false;
    if (path.isEmpty()) {
        m_error = QStringLiteral("钢材库没有对应的文件，不能保存。");
        return false;
    }
    // Only a save over the file this copy was read from merges first; takeInChangesOnDisk sets
    // m_error when it refuses.
    if (path == m_path && changedOnDisk() && !takeInChangesOnDisk())
        return false;
    if (!m_doc.save(path, &m_error))
        return false;
    // After a save nothing is unsaved, and the new stamp keeps this write from reading as another
    // program's change.
    m_base.reset();
    m_stamp = stampOf(path, true);
    return true;
}

// The file changed since this copy read it: what it holds now, with this copy's changes.
bool SteelLibrary::takeInChangesOnDisk()
{
    if (!QFileInfo::exists(m_path))
        return true;  // removed meanwhile: written again whole
    SteelLibrary theirs;
    if (!theirs.LoadSteelLibrary(m_path)) {
        m_error = QStringLiteral("钢材库文件已被其他程序修改，且现在有错误，不能保存：%1").arg(theirs.errorString());
        return false;
    }
    // The merge starts from the file's content; without m_base this copy has no edits and the
    // result is the file as it is.
    xml::XmlDocument merged(theirs.m_doc);
    if (m_base)
        applyChanges(m_base->root(), m_doc.root(), merged.root());
    // From here on the file's content is the base and its stamp the one compared, so later saves
    // merge only newer changes.
    m_base = std::make_unique<xml::XmlDocument>(std::move(theirs.m_doc));
    m_doc = merged;
    m_stamp = theirs.m_stamp;
    invalidate();
    return true;
}

bool SteelLibrary::SaveSteelLibrary()
{
    return saveTo(m_path);
}

bool SteelLibrary::saveAs(const QString& path)
{
    if (path == m_path)
        return SaveSteelLibrary();
    // Another file is written as this copy is: there is nothing of it to bring in.
    const QString old = m_path;
    m_path.clear();
    const bool ok = saveTo(path);
    // A failed save keeps the old path.
    m_path = ok ? path : old;
    return ok;
}

bool SteelLibrary::exportLibrary(const QString& path)
{
    if (refuseChange())
        return false;
    // A copy, so the library's own declaration and encoding stay as read.
    xml::XmlDocument out(m_doc);
    out.setEncoding(xml::XmlEncoding::Utf8Bom);
    out.setDeclaredEncoding("UTF-8");
    return out.save(path, &m_error);
}

bool SteelLibrary::importLibrary(const QString& path, SteelImportCounts* counts)
{
    // Zeroed first, so a failed import reports none.
    if (counts)
        *counts = {};
    SteelLibrary other;
    // Checked here because LoadSteelLibrary succeeds on a missing file.
    if (!QFileInfo::exists(path)) {
        m_error = QStringLiteral("无法打开文件“%1”：文件不存在").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!other.LoadSteelLibrary(path)) {
        m_error = other.errorString();
        return false;
    }
    // A well-formed XML file with none of the three lists is refused rather than merged as
    // nothing.
    if (!other.hasTypeList() && !other.hasSpecList() && !other.hasGradeList()) {
        m_error = QStringLiteral("文件“%1”不是钢材库文件：没有类型、规格或牌号表。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return mergeLibrary(other, counts);
}

bool SteelLibrary::mergeLibrary(const SteelLibrary& other, SteelImportCounts* counts)
{
    if (counts)
        *counts = {};
    if (refuseChange())
        return false;
    pugi::xml_node root = m_doc.root();
    // With no root element there is nowhere to add the lists.
    if (!root) {
        m_error = QStringLiteral("钢材库文件没有内容，无法导入。");
        return false;
    }
    SteelImportCounts added;
    // Both caches are built before any node is appended, so the loops below walk the entries as
    // they were.
    other.ensureCache();
    ensureCache();

    // A list the library lacks is created when the file brings entries for it.
    auto listFor = [&](const char* name, bool needed) {
        pugi::xml_node l = list(name);
        if (!l && needed)
            l = root.append_child(name);
        return l;
    };

    // Types: match by code and name; the map turns the file's IDs into ours.
    QHash<QString, QString> idMap;
    {
        QHash<QString, QString> ours;
        // With duplicates in ours, the first type of a given code and name is the one matched.
        for (const SteelType& t : m_cache.types)
            if (!ours.contains(pairKey(t.SID, t.Name)))
                ours.insert(pairKey(t.SID, t.Name), t.ID);
        // The snapshot is taken before the first node is appended.
        markChanged();
        pugi::xml_node l = listFor(kTypeList, !other.m_cache.types.isEmpty());
        QList<QString> ids;
        for (const SteelType& t : m_cache.types)
            ids.append(t.ID);
        for (int i = 0; i < other.m_cache.types.size(); ++i) {
            const SteelType& t = other.m_cache.types[i];
            const QString key = pairKey(t.SID, t.Name);
            auto it = ours.constFind(key);
            // A matched type adds nothing; the file's ID is just mapped to ours.
            if (it != ours.constEnd()) {
                if (!idMap.contains(t.ID))
                    idMap.insert(t.ID, *it);
                continue;
            }
            // ids grows with each new type, so if ours holds 1, 2 and 5, two new types get 6 and
            // 7.
            const QString id = freeTypeId(ids);
            ids.append(id);
            // l exists here: listFor created it because the file has at least one type.
            pugi::xml_node e = l.append_copy(other.m_cache.typeNodes[size_t(i)]);
            xml::setAttributeText(e, "ID", id);
            ours.insert(key, id);
            if (!idMap.contains(t.ID))
                idMap.insert(t.ID, id);
            ++added.types;
        }
    }
    {
        QSet<QString> ours;
        for (const SteelSpec& s : m_cache.specs)
            ours.insert(specKey(s.PID, s.SID, s.Spec));
        pugi::xml_node l = listFor(kSpecList, !other.m_cache.specs.isEmpty());
        for (int i = 0; i < other.m_cache.specs.size(); ++i) {
            const SteelSpec& s = other.m_cache.specs[i];
            // A specification whose type is not in the file cannot be placed.
            const auto it = idMap.constFind(s.PID);
            if (it == idMap.constEnd())
                continue;
            // The key uses our ID, so a specification already under the matched type is not added
            // again even if the file numbers types differently; Heft, Units and Area play no part.
            const QString key = specKey(*it, s.SID, s.Spec);
            if (ours.contains(key))
                continue;
            pugi::xml_node e = l.append_copy(other.m_cache.specNodes[size_t(i)]);
            xml::setAttributeText(e, "PID", *it);
            ours.insert(key);
            ++added.specs;
        }
    }
    {
        QSet<QString> ours;
        for (const SteelGrade& g : m_cache.grades)
            ours.insert(pairKey(g.SID, g.Name));
        pugi::xml_node l = listFor(kGradeList, !other.m_cache.grades.isEmpty());
        for (int i = 0; i < other.m_cache.grades.size(); ++i) {
            const SteelGrade& g = other.m_cache.grades[i];
            // Grades match by code and name alone.
            const QString key = pairKey(g.SID, g.Name);
            if (ours.contains(key))
                continue;
            l.append_copy(other.m_cache.gradeNodes[size_t(i)]);
            ours.insert(key);
            ++added.grades;
        }
    }
    // Nothing is written to disk here.
    invalidate();
    if (counts)
        *counts = added;
    return true;
}

QString steelImportReport(const SteelImportCounts& counts)
{
    // Only new entries are counted; saying so keeps a second import of the same file from
    // reading as a failure.
    return QStringLiteral("导入完成：新增类型 %1 个、规格 %2 个、牌号 %3 个（已有的相同条目不重复导入）。")
        .arg(counts.types)
        .arg(counts.specs)
        .arg(counts.grades);
}
