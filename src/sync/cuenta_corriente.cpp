/*
 * Asks the back office which documents of one desk appear in Cuentacte, either among given
 * documents or across whole series. Both functions answer empty input with an empty set and no
 * query. When the query fails they call RevisarConexionServidor and then throw Fallo, so an empty
 * result never stands for a failed query.
 */
#include "sync/cuenta_corriente.h"

#include "core/estado.h"
#include "sync/fallo.h"
#include "sync/transaccion.h"
#include "sync/valores.h"

namespace teskpos::sincro {

QSet<QString> DocumentosEnCuentaCorriente(clsConexion& cnn, const QString& sCaja, const QSet<QString>& documentos)
{
    QSet<QString> encontrados;
    if (documentos.isEmpty())
        return encontrados;
    // Each key is split at its first bar: "B01|000123" gives B01 and 000123.
    QSet<QString> series;
    QSet<QString> numeros;
    for (const QString& d : documentos) {
        series.insert(d.section(QLatin1Char('|'), 0, 0));
        numeros.insert(d.section(QLatin1Char('|'), 1));
    }
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(cnn,
                                    QStringLiteral("SELECT cSerieDoc, cNroDoc FROM Cuentacte WHERE cCodCaja = ? "
                                                   "AND cSerieDoc = ANY (?::text[]) AND cNroDoc = ANY (?::text[])"),
                                    {sCaja, ArregloTextos(series.values()), ArregloTextos(numeros.values())}, rs)) {
        RevisarConexionServidor(cnn);
        throw Fallo(QStringLiteral("No se pudo consultar la cuenta corriente en el servidor."));
    }
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const QString clave = ClaveDocumento(Texto(rs.Campo(0)), Texto(rs.Campo(1)));
        // The two arrays are matched independently, so unrequested pairs can come back: when
        // B01|000001 and B02|000002 are wanted, an existing B01|000002 is returned too and dropped
        // here.
        if (documentos.contains(clave))
            encontrados.insert(clave);
    }
    return encontrados;
}

QSet<QString> DocumentosEnCuentaCorrienteDeSeries(clsConexion& cnn, const QString& sCaja, const QSet<QString>& series)
{
    QSet<QString> encontrados;
    if (series.isEmpty())
        return encontrados;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(cnn,
                                    QStringLiteral("SELECT cSerieDoc, cNroDoc FROM Cuentacte WHERE cCodCaja = ? "
                                                   "AND cSerieDoc = ANY (?::text[])"),
                                    {sCaja, ArregloTextos(series.values())}, rs)) {
        RevisarConexionServidor(cnn);
        throw Fallo(QStringLiteral("No se pudo consultar la cuenta corriente en el servidor."));
    }
    // Several rows of one document give a single key.
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        encontrados.insert(ClaveDocumento(Texto(rs.Campo(0)), Texto(rs.Campo(1))));
    return encontrados;
}

} // namespace teskpos::sincro
