#include "steel/SteelLibrary.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cstring>

namespace {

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
    const QString what = qstrcmp(name, kTypeList) == 0   ? QStringLiteral("类型")
                         : qstrcmp(name, kSpecList) == 0 ? QStringLiteral("规格")
                                                         : QStringLiteral("牌号");
    return QStringLiteral("钢材库文件中没有%1表，无法添加%1。").arg(what);
}

// A specification is the same as another when it belongs to the same type and has the
// same code and text; the key joins the three with a separator no attribute text holds.
QString specKey(const QString& pid, const QString& sid, const QString& spec)
{
    return pid + QChar(0) + sid + QChar(0) + spec;
}

QString pairKey(const QString& a, const QString& b)
{
    return a + QChar(0) + b;
}

} // namespace

SteelLibrary::SteelLibrary() = default;

SteelLibrary::SteelLibrary(const SteelLibrary& other)
    : m_doc(other.m_doc), m_path(other.m_path), m_error(other.m_error), m_loadError(other.m_loadError),
      m_damaged(other.m_damaged)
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
        invalidate();
    }
    return *this;
}

bool SteelLibrary::LoadSteelLibrary()
{
    return LoadSteelLibrary(programFile(QStringLiteral("GcData.XML")));
}

bool SteelLibrary::LoadSteelLibrary(const QString& path)
{
    m_path = path;
    m_error.clear();
    m_loadError.clear();
    m_damaged = false;
    m_doc.reset();
    invalidate();
    if (!QFileInfo::exists(path))
        return true;
    if (m_doc.load(path))
        return true;
    m_error = m_loadError = m_doc.errorString();
    m_damaged = true;
    m_doc.reset();
    return false;
}

bool SteelLibrary::loadBytes(const QByteArray& bytes, const QString& fileName)
{
    m_path.clear();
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
    if (m_cache.specsValid) {
        for (const SteelSpec& s : m_cache.specs)
            if (s.PID == typeId)
                out.append(s);
        return out;
    }
    // Only the type's own entries are converted: the picker asks for one type at a time.
    ensureSpecKeys();
    const QByteArray id = typeId.toUtf8();
    for (size_t i = 0; i < m_cache.specPids.size(); ++i)
        if (std::strcmp(m_cache.specPids[i], id.constData()) == 0)
            out.append(readSpec(m_cache.specNodes[i]));
    return out;
}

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
    qint64 largest = 0;
    for (const SteelType& t : steelTypes()) {
        bool ok = false;
        const qint64 id = t.ID.trimmed().toLongLong(&ok);
        if (ok && id > largest)
            largest = id;
    }
    return QString::number(largest + 1);
}

bool SteelLibrary::refuseChange()
{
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
    const QString id = nextTypeId();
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
    pugi::xml_node e = l.append_child(kGradeEntry);
    xml::appendAttribute(e, "SID", code);
    xml::appendAttribute(e, "Name", name);
    invalidate();
    return true;
}

bool SteelLibrary::saveOrTakeBack(const char* listName)
{
    if (SaveSteelLibrary())
        return true;
    // The copy stays as the file is, so trying again does not add the entry twice.
    pugi::xml_node l = list(listName);
    l.remove_child(l.last_child());
    invalidate();
    return false;
}

bool SteelLibrary::AddSteelType(const QString& code, const QString& name)
{
    return appendSteelType(code, name) && saveOrTakeBack(kTypeList);
}

bool SteelLibrary::AddSteelSpec(const QString& typeId, const QString& code, const QString& spec, const QString& heft,
                                const QString& units, const QString& area)
{
    return appendSteelSpec(typeId, code, spec, heft, units, area) && saveOrTakeBack(kSpecList);
}

bool SteelLibrary::AddSteelGrade(const QString& code, const QString& name)
{
    return appendSteelGrade(code, name) && saveOrTakeBack(kGradeList);
}

bool SteelLibrary::setSteelType(int index, const QString& code, const QString& name)
{
    ensureCache();
    if (m_damaged || index < 0 || size_t(index) >= m_cache.typeNodes.size())
        return false;
    const pugi::xml_node n = m_cache.typeNodes[size_t(index)];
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
    const QString id = m_cache.types[index].ID;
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
    return m_doc.save(path, &m_error);
}

bool SteelLibrary::SaveSteelLibrary()
{
    return saveTo(m_path);
}

bool SteelLibrary::saveAs(const QString& path)
{
    if (!saveTo(path))
        return false;
    m_path = path;
    return true;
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
    if (counts)
        *counts = {};
    SteelLibrary other;
    if (!QFileInfo::exists(path)) {
        m_error = QStringLiteral("无法打开文件“%1”：文件不存在").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!other.LoadSteelLibrary(path)) {
        m_error = other.errorString();
        return false;
    }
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
    if (!root) {
        m_error = QStringLiteral("钢材库文件没有内容，无法导入。");
        return false;
    }
    SteelImportCounts added;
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
        for (const SteelType& t : m_cache.types)
            if (!ours.contains(pairKey(t.SID, t.Name)))
                ours.insert(pairKey(t.SID, t.Name), t.ID);
        pugi::xml_node l = listFor(kTypeList, !other.m_cache.types.isEmpty());
        qint64 next = nextTypeId().toLongLong();
        for (int i = 0; i < other.m_cache.types.size(); ++i) {
            const SteelType& t = other.m_cache.types[i];
            const QString key = pairKey(t.SID, t.Name);
            auto it = ours.constFind(key);
            if (it != ours.constEnd()) {
                if (!idMap.contains(t.ID))
                    idMap.insert(t.ID, *it);
                continue;
            }
            const QString id = QString::number(next++);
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
            const QString key = pairKey(g.SID, g.Name);
            if (ours.contains(key))
                continue;
            l.append_copy(other.m_cache.gradeNodes[size_t(i)]);
            ours.insert(key);
            ++added.grades;
        }
    }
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
