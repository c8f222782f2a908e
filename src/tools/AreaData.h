#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace xml {
class XmlDocument;
}

// AreaData.XML, the section areas of the section-area lookup (TFrmArea): families under
// `Define`, models of every family under `Area`. Read once, kept as plain lists; the
// program never writes it.
class AreaData {
public:
    struct Caption {
        QString name; // shown in the family box
        QString id;   // the family key
    };
    struct Model {
        QString id;   // key of its family
        QString type; // model name
        QString area; // display text, unit included ("21.589 cm²")
    };

    // The file of the program folder.
    static QString defaultPath();

    // On failure the lists are empty and errorString() names the file (and the line and
    // column of malformed XML). A file without `Define` or `Area` is no error.
    bool load(const QString& path);
    bool loadBytes(const QByteArray& bytes, const QString& fileName);
    QString errorString() const { return m_error; }

    const std::vector<Caption>& captions() const { return m_captions; }
    const std::vector<Model>& models() const { return m_models; }

    // Family names in file order.
    QStringList familyNames() const;
    // The key of the first family of that name; false (and id untouched) when none.
    bool familyId(const QString& name, QString& id) const;
    // The model names of a family key in file order.
    QStringList modelTypes(const QString& id) const;
    // The first model of that family and name, or nullptr.
    const Model* findModel(const QString& id, const QString& type) const;
    // Like findModel, but reads the designation the way people type it: ×, x and * alike,
    // numbers compared by value (2.0 is 2), blanks ignored. For the command line.
    const Model* matchModel(const QString& id, const QString& typed) const;

    // The two lines the area list shows for a model.
    static QStringList areaLines(const Model& model);

private:
    bool take(bool loaded, const xml::XmlDocument& doc);

    std::vector<Caption> m_captions;
    std::vector<Model> m_models;
    QString m_error;
};
