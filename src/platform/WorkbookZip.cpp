/*
 * Opens .xlsx and .ods workbooks held in memory as zip archives with libzip, then passes the open
 * archive to the xlsx or ods part reader. Archive::open walks the whole directory once and refuses
 * names that leave an unpack folder, encrypted entries, unknown compression and declared sizes
 * past the limits. It records each entry's directory index by name. Archive::read then inflates
 * one entry at a time against a byte budget that the constructor sets from the archive's size and
 * that every read of the same archive draws down, so open must succeed before any read.
 */
#include "platform/WorkbookZip.h"

#include <zip.h>

#include <QFileInfo>
#include <QList>

#include <algorithm>

namespace workbookzip {

namespace {

// Whole megabytes, rounded down: kMaxInflatedBytes (256 × 1024 × 1024) gives "256".
QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

// A name that would land outside a folder the archive is unpacked into, or that no zip
// writer of a workbook makes.
bool unsafeName(const QString& name)
{
    // A backslash anywhere is refused, so a name can only use "/" as a separator, and the ".."
    // test below needs to split on "/" alone.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return true;
    // A second character ':' is a drive prefix such as "C:" or "C:x", which would not stay inside
    // the unpack folder.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return true;
    // Only a part that is exactly ".." counts: "xl/../../a" is refused, while "a/..b" and "a/b.."
    // pass.
    const QStringList parts = name.split(QLatin1Char('/'));
    return std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p == QLatin1String(".."); });
}

} // namespace

// Also used by the xlsx and ods part readers, so every damaged-archive error reads the same way.
QString damagedMessage(const QString& path, const QString& where)
{
    return QStringLiteral("工作簿“%1”已损坏或不完整，无法读取（%2）").arg(path, where);
}

// The sizes the directory declares for an entry; read compares what it inflates against size.
struct Entry {
    QString name;
    quint64 size = 0;
    quint64 compressed = 0;
};

// entries holds one Entry per directory index, in index order, so an index from m_entries is also
// a position in entries.
struct Archive::Impl {
    QByteArray bytes;  // libzip reads from this buffer, it does not copy it
    zip_t* zip = nullptr;
    QList<Entry> entries;
    explicit Impl(const QByteArray& b) : bytes(b) {}
    // zip_discard closes the archive without writing anything and releases the buffer source the
    // archive took over in open.
    ~Impl()
    {
        if (zip)
            zip_discard(zip);
    }
};

Archive::Archive(const QByteArray& file, const QString& path) : m_d(std::make_unique<Impl>(file)), m_path(path)
{
    // A 100 KB archive gives 200 × 100 KB = 20 MB, which is under the 32 MB floor, so its budget
    // is 32 MB. A 2 MB archive gives 400 MB, which is capped at 256 MB.
    const qint64 byRatio = std::max(kRatioFloor, kMaxRatio * qint64(file.size()));
    m_budget = std::min(kMaxInflatedBytes, byRatio);
}

Archive::~Archive() = default;

bool Archive::open(QString& error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    // Flag 0 tells libzip not to free the buffer. The data stays owned by Impl::bytes, which lives
    // as long as the archive does.
    zip_source_t* src = zip_source_buffer_create(m_d->bytes.constData(), zip_uint64_t(m_d->bytes.size()), 0, &ze);
    if (src)
        m_d->zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    // If opening fails, the archive never took the source, so it is freed here. Once the open
    // succeeds, zip_discard frees it instead.
    if (!m_d->zip) {
        if (src)
            zip_source_free(src);
        zip_error_fini(&ze);
        error = damagedMessage(m_path, QStringLiteral("找不到压缩包的目录，文件可能被截断"));
        return false;
    }
    zip_error_fini(&ze);
    // An archive with no entries is refused, just like one whose directory cannot be read.
    const zip_int64_t n = zip_get_num_entries(m_d->zip, 0);
    if (n <= 0) {
        error = damagedMessage(m_path, QStringLiteral("压缩包的目录不完整"));
        return false;
    }
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry without a name cannot be checked or looked up, so the whole archive is refused.
        if (zip_stat_index(m_d->zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            error = damagedMessage(m_path, QStringLiteral("压缩包的目录不完整"));
            return false;
        }
        // Names are taken as UTF-8, and has() and read() look entries up by this decoded form.
        const QString name = QString::fromUtf8(st.name);
        if (unsafeName(name)) {
            error = damagedMessage(m_path, QStringLiteral("压缩包内有指向工作簿以外位置的条目“%1”").arg(name));
            return false;
        }
        // The encryption and compression fields are only checked when libzip marks them valid; an
        // entry that lacks them passes these two tests.
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            error = QStringLiteral("工作簿“%1”设有密码保护（已加密），无法读取").arg(m_path);
            return false;
        }
        if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
            error = damagedMessage(m_path, QStringLiteral("压缩包内“%1”的压缩方式无法识别").arg(name));
            return false;
        }
        // The declared sizes first: a part that says it is too big is not inflated at all.
        if (st.size > quint64(kMaxInflatedBytes)) {
            error = damagedMessage(m_path, QStringLiteral("压缩包内“%1”解压后超过 %2 MB").arg(name, megabytes(kMaxInflatedBytes)));
            return false;
        }
        // The ratio only applies once the declared size passes 32 MB. For example, 40 MB from 100
        // KB compressed gives a ratio of about 409, which is over 200, so the archive is refused.
        // max(1, ...) keeps a compressed size of 0 from dividing by zero.
        if (st.size > quint64(kRatioFloor) && st.size / std::max<quint64>(1, st.comp_size) > quint64(kMaxRatio)) {
            error = damagedMessage(m_path, QStringLiteral("压缩包内“%1”的压缩比异常，疑为恶意文件").arg(name));
            return false;
        }
        // If two entries share a name, the later index replaces the earlier one in m_entries.
        m_entries.insert(name, int(i));
        m_d->entries.append({name, st.size, st.comp_size});
    }
    return true;
}

bool Archive::read(const QString& name, QByteArray& out, QString& error)
{
    out.clear();
    const auto it = m_entries.constFind(name);
    // An unknown name gives a null file as well, and the message then says the part is missing
    // rather than unreadable.
    zip_file_t* f = it == m_entries.constEnd() ? nullptr : zip_fopen_index(m_d->zip, zip_uint64_t(*it), 0);
    if (!f) {
        error = damagedMessage(m_path, it == m_entries.constEnd() ? QStringLiteral("缺少“%1”").arg(name)
                                                                  : QStringLiteral("压缩包内“%1”无法打开").arg(name));
        return false;
    }
    // Headers can lie about sizes: the bytes are counted as they come out.
    const qint64 declared = qint64(m_d->entries[*it].size);
    // The reservation is bounded by the remaining budget, so a header that declares a huge size
    // does not allocate more than can ever be read.
    out.reserve(qsizetype(std::min(declared, m_budget)));
    QString why;
    char buf[65536];
    while (why.isEmpty()) {
        // Reads in 64 KiB chunks. A negative count is libzip reporting a read error or checksum
        // mismatch.
        const zip_int64_t n = zip_fread(f, buf, sizeof buf);
        if (n < 0)
            why = QStringLiteral("压缩包内“%1”的数据不完整或校验不符").arg(name);
        else if (n == 0)
            break;
        else if (n > m_budget)
            why = QStringLiteral("压缩包内“%1”解压后的数据量与文件大小不成比例，疑为恶意文件").arg(name);
        else {
            m_budget -= n;
            out.append(buf, qsizetype(n));
        }
    }
    zip_fclose(f);
    // A clean end of data is not enough: the inflated total must equal the size the directory
    // declared.
    if (why.isEmpty() && out.size() != declared)
        why = QStringLiteral("压缩包内“%1”的数据不完整或校验不符").arg(name);
    if (!why.isEmpty()) {
        // On any failure the caller gets no partial data.
        out.clear();
        error = damagedMessage(m_path, why);
        return false;
    }
    return true;
}

bool isZip(const QByteArray& file)
{
    // Only the local file header signature is checked; open() finds out whether the rest is a
    // usable archive.
    return file.startsWith(QByteArrayView("PK\x03\x04", 4));
}

bool handles(const QByteArray& file, const QString& path)
{
    if (isZip(file))
        return true;
    // The compound-file signature. Such a file goes to the .xls reader even with a zip extension,
    // so it can report encryption or damage itself.
    if (file.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return false;  // an .xls renamed, or a workbook Excel encrypted: the .xls reader's
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("xlsx") || ext == QLatin1String("xlsm") || ext == QLatin1String("ods");
}

bool readWorkbook(const QByteArray& file, int index, xls::Worksheet* out, QStringList* names, QString& error,
                  const QString& path)
{
    // The size cap is checked before the signature, so an oversized file is refused for its size
    // whatever it holds.
    if (qint64(file.size()) > kMaxWorkbookBytes) {
        error = QStringLiteral("工作簿“%1”大于 %2 MB，无法读取").arg(path, megabytes(kMaxWorkbookBytes));
        return false;
    }
    if (!isZip(file)) {
        error = QStringLiteral("文件“%1”不是 Excel 工作簿（*.xlsx）或 OpenDocument 电子表格（*.ods），无法读取")
                    .arg(path);
        return false;
    }
    Archive zip(file, path);
    if (!zip.open(error))
        return false;
    // The OpenDocument test comes first, so an archive that has both mimetype with content.xml and
    // [Content_Types].xml is read as .ods.
    if (zip.has(QStringLiteral("mimetype")) && zip.has(QStringLiteral("content.xml"))) {
        QByteArray mime;
        if (!zip.read(QStringLiteral("mimetype"), mime, error))
            return false;
        // trimmed() lets a mimetype entry with trailing whitespace or a newline still match.
        if (mime.trimmed() != "application/vnd.oasis.opendocument.spreadsheet") {
            error = QStringLiteral("文件“%1”是 OpenDocument 文件，但不是电子表格，无法读取").arg(path);
            return false;
        }
        return ods::read(zip, index, out, names, error, path);
    }
    if (zip.has(QStringLiteral("[Content_Types].xml")))
        return xlsx::read(zip, index, out, names, error, path);
    error = QStringLiteral("文件“%1”不是 Excel 工作簿（*.xlsx）或 OpenDocument 电子表格（*.ods），无法读取").arg(path);
    return false;
}

} // namespace workbookzip
