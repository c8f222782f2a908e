#include "platform/WorkbookZip.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <QBuffer>
#include <QFileInfo>

#include <algorithm>

namespace workbookzip {

namespace {

QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

// A name that would land outside a folder the archive is unpacked into, or that no zip
// writer of a workbook makes.
bool unsafeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return true;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return true;
    const QStringList parts = name.split(QLatin1Char('/'));
    return std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p == QLatin1String(".."); });
}

} // namespace

QString damagedMessage(const QString& path, const QString& where)
{
    return QStringLiteral("工作簿“%1”已损坏或不完整，无法读取（%2）").arg(path, where);
}

struct Archive::Impl {
    QByteArray bytes;
    QBuffer buffer;
    QuaZip zip;
    QList<QuaZipFileInfo64> infos;
    Impl(const QByteArray& b) : bytes(b), buffer(&bytes), zip(&buffer) {}
};

Archive::Archive(const QByteArray& file, const QString& path) : m_d(std::make_unique<Impl>(file)), m_path(path)
{
    const qint64 byRatio = std::max(kRatioFloor, kMaxRatio * qint64(file.size()));
    m_budget = std::min(kMaxInflatedBytes, byRatio);
}

Archive::~Archive()
{
    m_d->zip.close();
}

bool Archive::open(QString& error)
{
    if (!m_d->zip.open(QuaZip::mdUnzip)) {
        error = damagedMessage(m_path, QStringLiteral("找不到压缩包的目录，文件可能被截断"));
        return false;
    }
    m_d->infos = m_d->zip.getFileInfoList64();
    if (m_d->zip.getZipError() != UNZ_OK || m_d->infos.isEmpty()) {
        error = damagedMessage(m_path, QStringLiteral("压缩包的目录不完整"));
        return false;
    }
    for (int i = 0; i < m_d->infos.size(); ++i) {
        const QuaZipFileInfo64& e = m_d->infos[i];
        if (unsafeName(e.name)) {
            error = damagedMessage(m_path, QStringLiteral("压缩包内有指向工作簿以外位置的条目“%1”").arg(e.name));
            return false;
        }
        if (e.flags & 0x0001) {
            error = QStringLiteral("工作簿“%1”设有密码保护（已加密），无法读取").arg(m_path);
            return false;
        }
        if (e.method != 0 && e.method != Z_DEFLATED) {
            error = damagedMessage(m_path, QStringLiteral("压缩包内“%1”的压缩方式无法识别").arg(e.name));
            return false;
        }
        // The declared sizes first: a part that says it is too big is not inflated at all.
        if (e.uncompressedSize > quint64(kMaxInflatedBytes)) {
            error = damagedMessage(m_path, QStringLiteral("压缩包内“%1”解压后超过 %2 MB")
                                               .arg(e.name, megabytes(kMaxInflatedBytes)));
            return false;
        }
        if (e.uncompressedSize > quint64(kRatioFloor)
            && e.uncompressedSize / std::max<quint64>(1, e.compressedSize) > quint64(kMaxRatio)) {
            error = damagedMessage(m_path, QStringLiteral("压缩包内“%1”的压缩比异常，疑为恶意文件").arg(e.name));
            return false;
        }
        m_entries.insert(e.name, i);
    }
    return true;
}

bool Archive::read(const QString& name, QByteArray& out, QString& error)
{
    out.clear();
    if (!m_entries.contains(name) || !m_d->zip.setCurrentFile(name, QuaZip::csSensitive)) {
        error = damagedMessage(m_path, QStringLiteral("缺少“%1”").arg(name));
        return false;
    }
    QuaZipFile f(&m_d->zip);
    if (!f.open(QIODevice::ReadOnly)) {
        error = damagedMessage(m_path, QStringLiteral("压缩包内“%1”无法打开").arg(name));
        return false;
    }
    // Headers can lie about sizes: the bytes are counted as they come out.
    const qint64 declared = qint64(m_d->infos[m_entries.value(name)].uncompressedSize);
    out.reserve(qsizetype(std::min(declared, m_budget)));
    char buf[65536];
    while (true) {
        const qint64 n = f.read(buf, sizeof buf);
        if (n < 0) {
            f.close();
            out.clear();
            error = damagedMessage(m_path, QStringLiteral("压缩包内“%1”的数据不完整").arg(name));
            return false;
        }
        if (n == 0)
            break;
        if (n > m_budget) {
            f.close();
            out.clear();
            error = damagedMessage(m_path, QStringLiteral("压缩包内“%1”解压后的数据量与文件大小不成比例，疑为恶意文件").arg(name));
            return false;
        }
        m_budget -= n;
        out.append(buf, qsizetype(n));
    }
    f.close();
    if (f.getZipError() != UNZ_OK || out.size() != declared) {
        out.clear();
        error = damagedMessage(m_path, QStringLiteral("压缩包内“%1”的数据不完整或校验不符").arg(name));
        return false;
    }
    return true;
}

bool isZip(const QByteArray& file)
{
    return file.startsWith(QByteArrayView("PK\x03\x04", 4));
}

bool handles(const QByteArray& file, const QString& path)
{
    if (isZip(file))
        return true;
    if (file.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return false;  // an .xls renamed, or a workbook Excel encrypted: the .xls reader's
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("xlsx") || ext == QLatin1String("xlsm") || ext == QLatin1String("ods");
}

bool readWorkbook(const QByteArray& file, int index, xls::Worksheet* out, QStringList* names, QString& error,
                  const QString& path)
{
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
    if (zip.has(QStringLiteral("mimetype")) && zip.has(QStringLiteral("content.xml"))) {
        QByteArray mime;
        if (!zip.read(QStringLiteral("mimetype"), mime, error))
            return false;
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
