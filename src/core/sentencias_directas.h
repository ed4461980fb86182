#pragma once
// The statements with values a server connection runs through the client
// library's own prepared statements: prepared once on the connection, then each
// run sends only the statement's name and its values apart from the text.
//
// Qt's driver prepares too, but runs each time "EXECUTE name (values written
// into the text)", which the server parses anew: a recording's header of twenty
// values pays for it at every sale. Here the server binds the values as they
// come. What a caller gets is what the driver gives for the same statement: the
// same placeholders ("?" outside quotes, in order), the same meaning of each
// value (a null text is SQL's NULL), the columns' values of the same types, the
// same rows affected, and on failure the same error: the driver's words, its
// kind, the SQL state and the server's sentence. Only the server's pointer into
// the text it was sent differs (the driver's text begins "PREPARE name AS" or
// "EXECUTE name (values)"), and a whole number too large for its column is told
// in its type's words ("value ... is out of range for type smallint") where the
// driver's literal is told in the cast's ("smallint out of range"), both 22003.
//
// Only what converts exactly is taken: values of text, whole numbers, numbers
// with decimals written without an exponent, and true or false; statements whose
// rows hold no date, time or binary column. Anything else stays with the driver
// (Tomada() false), so that nothing is read or written differently. A number
// with decimals for a whole-number parameter is sent rounded half away from
// zero, as the server rounds the driver's numeric literal.
//
// A statement the server no longer keeps as prepared (the connection's
// statements discarded: 26000) or whose rows changed their shape (a column
// added to a table it reads with "*": 0A000, "cached plan must not change result
// type") is prepared anew: outside a transaction it runs once more at once (its
// failed run did nothing); inside one the error has ended the transaction, as the
// driver's would, and the failure is the caller's, but the next run prepares it.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

typedef struct pg_conn PGconn;

namespace teskpos {

// The "?" placeholders of `sql` written as the server's "$1", "$2"...; a "?"
// inside quotes ('...', "...", `...`) is left alone, as the driver leaves it.
QString MarcadoresNumerados(const QString& sql);

// The text the client library sends for `valor`, as the driver's EXECUTE would
// give it to the server. False when the driver must send it (a kind converted
// only by the driver); `nulo` for SQL's NULL.
bool TextoDirecto(const QVariant& valor, QByteArray& texto, bool& nulo);
// The text of TextoDirecto made what the driver's literal gives a parameter of
// the server's type `tipoParametro`: a number with decimals rounded half away
// from zero for a whole-number one. False when the driver must send it.
bool TextoParaParametro(const QVariant& valor, unsigned tipoParametro, QByteArray& texto);

// The statements one server connection prepared this way. Owned by the
// connection; emptied when it is released (the server forgets them with it).
class SentenciasDirectas {
public:
    struct Resultado {
        bool bTomada = false; // false: nothing was sent, the driver runs it
        bool bHecha = false;
        QSqlError error;      // when taken and not done
        int filasAfectadas = 0;
    };

    // Runs `sql` with `valores` on `pg` when it can be taken (see above), its rows
    // (when it returns any) into `columnas` and `filas`. `bEnTransaccion`: a
    // transaction is open on the connection (the store of statements is emptied
    // only outside one).
    Resultado Ejecutar(PGconn* pg, const QString& sql, const QVariantList& valores, bool bEnTransaccion,
                       QStringList* columnas, std::vector<QVariantList>* filas);

    // The connection went: the server forgot every statement.
    void Vaciar()
    {
        preparadas_.clear();
        porLiberar_.clear();
    }

private:
    struct Preparada {
        QByteArray nombre;
        bool bDirecta = false; // false: its rows hold a kind only the driver converts
        std::vector<unsigned> tiposParametros; // the server's type of each parameter
    };
    QHash<QString, Preparada> preparadas_;
    // Names the server still keeps of statements that no longer serve, freed
    // at the next run outside a transaction.
    QList<QByteArray> porLiberar_;
};

} // namespace teskpos
