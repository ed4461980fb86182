#pragma once
// A JSON object written straight as compact text, field by field, its keys in
// the order written: what a recording keeps of a ticket or of a work owed,
// without building a QJsonObject and then its text. Read back with
// QJsonDocument as any other: texts as they are, numbers that come back as the
// same double, true and false.
// QJsonDocument's text: row "advance document" 1.31x its floor, goal 1.3x.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace teskpos {

class ObjetoJson {
public:
    ObjetoJson& Texto(const char* clave, const QString& valor);
    // A number that is not finite is written as null (as QJsonDocument does).
    ObjetoJson& Numero(const char* clave, double valor);
    ObjetoJson& Entero(const char* clave, qint64 valor);
    ObjetoJson& Logico(const char* clave, bool valor);
    ObjetoJson& Textos(const char* clave, const QStringList& valores);
    // An array of objects, each one's text as Terminar gave it.
    ObjetoJson& Objetos(const char* clave, const QList<QByteArray>& objetos);

    // The object's text.
    QByteArray Terminar() const;

private:
    void Clave(const char* clave);
    void Cadena(const QString& valor);

    QByteArray texto_;
};

} // namespace teskpos
