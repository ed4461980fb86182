-- A back office of a park's years, for the benchmark's rows on a large back office
-- (scripts/bench runs it on a copy of the demo back office, then VACUUM ANALYZE).
--
-- Four desks, '001' to '004' (desk k, its number k), three years of each, every
-- desk numbering every kind in a series of its own, numbers continuous in each:
--   Operacion           1,000,000 sale lines, 250,000 a desk: line i of desk k is
--                       its sale i (operation code i + 1, document i + 1 of the
--                       series '00k', a factura each tenth sale, a boleta
--                       otherwise), its line id at the desk 2i; 229 lines a day,
--                       each day under a Z1 of its own, sent the next day.
--   OperacionParalela   200,000 parallel operations, 50,000 a desk: operation c of
--                       desk k is, in each block of 20 codes, one of 8 O/C (OCk),
--                       5 N/C (NCk), 3 PADE (PAk), 2 PADV (PVk), 2 LIQPAD (LQk); 46 a
--                       day. A N/C and a LIQPAD name the document they are of.
--   venta01             100,000 advance documents, 25,000 a desk: document j of desk
--                       k is a boleta (BADE, in the boleta series '00k') each third
--                       one, a factura (FADE, in F0k) otherwise; each fifth is the
--                       one a LIQPAD of the desk liquidated.
--   pagos               50,000 payments on account: the desk's PADE (cash in soles,
--                       series PAk) and PADV (card in dollars, PVk), under the
--                       desk's operation codes, each on a document of its desk;
--                       one in forty voided.
-- Desk '001' is the benchmark's desk: its own file (bench/banco.cpp, CrearBase)
-- holds the same sales and parallel operations under the same codes and numbers,
-- so that the back office holds nothing of it that its file lacks.
SET client_min_messages = warning;

-- The sale lines, in the order the desks sent them (the days interleaved).
INSERT INTO Operacion (cCajaCodi, cOperID, cOperIdLocal, cOperCode, cUserDesc, cAlmaCode, cProdCode, nProdCant,
                       nProdPrecUnit, dOperFech, cOperTipo, cTurnoCodi, cDocCodigo, cDocSerie, cDocTipo, nidZ1,
                       dFechRegistro, cFlagSincronizacion)
SELECT '00' || k, i, 2 * i, i + 1, 'cajero', '01', lpad((1 + i % 20)::text, 6, '0'), 1 + i % 3, 15,
       f.fecha, 1, CASE WHEN i % 229 < 115 THEN '01' ELSE '02' END, i + 1, '00' || k,
       CASE WHEN i % 10 = 0 THEN '01' ELSE '02' END, (k - 1) * 2000 + i / 229 + 1, f.fecha + interval '1 day', '1'
  FROM generate_series(0, 999999) g,
       LATERAL (SELECT 1 + g % 4 AS k, g / 4 + 1 AS i) d,
       LATERAL (SELECT date_trunc('day', now()) - interval '1095 days' + (i / 229) * interval '1 day'
                       + interval '9 hours' + (i % 229) * interval '150 seconds' AS fecha) f
 ORDER BY g;

-- The advance documents: FADE number j - j/3 in F0k, BADE number j/3 in '00k'.
INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, DscCliente, NroRuc,
                     ValorVta, Igv, Serv, TotVta, nPorcIGV, TotVtaUSD, cCodMoneda, nTipoCambio, cCodTipoCredito,
                     fechaemision, FechaAnulacion, bLiquidado, cCajaLiquidacion, cOperCodeLiquidacion)
SELECT (j - 1) * 4 + k, CASE WHEN j % 3 = 0 THEN '02' ELSE '01' END,
       CASE WHEN j % 3 = 0 THEN '00' || k ELSE 'F0' || k END,
       lpad((CASE WHEN j % 3 = 0 THEN j / 3 ELSE j - j / 3 END)::text, 6, '0'), '00' || k,
       lpad((1 + j % 2000)::text, 8, '0'), 1 + j % 2,
       (ARRAY['QUISPE','TORRES','RAMIREZ','FLORES','MAMANI','GARCIA','ROJAS','CHAVEZ'])[1 + j % 8] || ' '
       || (ARRAY['VEGA','SOTO','PEÑA','ARIAS','LEON','CRUZ'])[1 + (j / 8) % 6] || ' CLIENTE ' || (1 + j % 2000),
       CASE WHEN j % 3 = 0 THEN '' ELSE '20' || lpad((j * 4 + k)::text, 9, '0') END,
       round(t.total / 1.18, 2), t.total - round(t.total / 1.18, 2), 0, t.total, 0.18, round(t.total / 3.742, 2),
       CASE WHEN j % 5 = 2 THEN 'E' ELSE 'N' END, 3.742, '0' || (1 + j % 3),
       date_trunc('day', now()) - interval '1095 days' + (j / 23) * interval '1 day',
       CASE WHEN j % 50 = 7 THEN date_trunc('day', now()) - interval '1095 days' + (j / 23 + 1) * interval '1 day' END,
       CASE WHEN j % 5 = 0 THEN 1 ELSE 0 END, CASE WHEN j % 5 = 0 THEN '00' || k END,
       -- the code of the desk's LIQPAD number j / 5 (two in each block of 20 codes)
       CASE WHEN j % 5 = 0 THEN 20 * ((j / 5 - 1) / 2) + 19 + (j / 5 - 1) % 2 END
  FROM generate_series(0, 99999) g,
       LATERAL (SELECT 1 + g % 4 AS k, g / 4 + 1 AS j) d,
       LATERAL (SELECT round(40 + (j * 37) % 900 + (j % 100) / 100.0, 2) AS total) t
 ORDER BY g;

-- The parallel operations: the kind of code c by its place p in its block of 20,
-- its number the count of that kind up to it.
INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles,
                               nMontoDolares, nEfectivoSoles, sGlosa, cEstado, cFlagSincronizacion, cTurnoCodi,
                               cUserDesc, cOperCodeRela, cDocCodigo, cDocSerie, cDocTipo, nidZ1, dFechRegistro)
SELECT '00' || k, c, t.tipo, f.fecha, lpad((1 + c % 2000)::text, 8, '0'), CASE WHEN t.doc = '13' THEN 2 ELSE 1 END,
       20 + c % 90, CASE WHEN t.doc = '13' THEN round((20 + c % 90) / 3.742, 2) ELSE 0 END,
       CASE WHEN t.doc IN ('10', '12') THEN 20 + c % 90 ELSE 0 END,
       CASE WHEN t.doc = '11' THEN 'REF. SIST. LOGISTICA' ELSE '' END, CASE WHEN t.doc = '14' THEN '2' ELSE '1' END, '1',
       CASE WHEN c % 46 < 23 THEN '01' ELSE '02' END, 'cajero',
       CASE t.doc WHEN '11' THEN ((t.numero - 1) % 25000) * 4 + k      -- a note: document (number - 1) % 25000 + 1
                  WHEN '14' THEN (5 * t.numero - 1) * 4 + k            -- a LIQPAD: document 5 x its number
                  ELSE 0 END,
       t.numero, t.prefijo || k, t.doc, (k - 1) * 2000 + c / 46 + 1, f.fecha + interval '1 day'
  FROM generate_series(0, 199999) g,
       LATERAL (SELECT 1 + g % 4 AS k, g / 4 + 1 AS c) d,
       LATERAL (SELECT (c - 1) % 20 AS p, (c - 1) / 20 AS b) q,
       LATERAL (SELECT CASE WHEN p < 8 THEN '10' WHEN p < 13 THEN '11' WHEN p < 16 THEN '12' WHEN p < 18 THEN '13'
                            ELSE '14' END AS doc,
                       CASE WHEN p < 8 THEN 20 WHEN p < 13 THEN 21 WHEN p < 16 THEN 22 WHEN p < 18 THEN 23 ELSE 24 END AS tipo,
                       CASE WHEN p < 8 THEN 'OC' WHEN p < 13 THEN 'NC' WHEN p < 16 THEN 'PA' WHEN p < 18 THEN 'PV'
                            ELSE 'LQ' END AS prefijo,
                       CASE WHEN p < 8 THEN 8 * b + p WHEN p < 13 THEN 5 * b + p - 8 WHEN p < 16 THEN 3 * b + p - 13
                            WHEN p < 18 THEN 2 * b + p - 16 ELSE 2 * b + p - 18 END + 1 AS numero) t,
       LATERAL (SELECT date_trunc('day', now()) - interval '1095 days' + (c / 46) * interval '1 day'
                       + interval '9 hours' + (c % 46) * interval '700 seconds' AS fecha) f
 ORDER BY g;

-- The payments of the PADE and PADV operations, each on a document of its desk
-- (PADE number n on document 7n % 25000 + 1, PADV on 11n % 25000 + 1), the
-- document's payments numbered as they came.
INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, FechaPago, Monto, Moneda,
                   nTipoCambio, IdTarjeta, cClieCode, idLocal, FechaAnulacion, cCajaCodi, cOperCode)
SELECT o.cDocSerie, lpad(o.cDocCodigo::text, 6, '0'), v.TipoDoc, v.cSerieDoc, v.NroDoc,
       row_number() OVER (PARTITION BY v.cCodVta ORDER BY o.dOperFech, o.cOperCode),
       CASE WHEN o.cDocTipo = '12' THEN '01' ELSE '02' END, o.dOperFech,
       CASE WHEN o.cDocTipo = '12' THEN o.nMontoSoles ELSE o.nMontoDolares END,
       CASE WHEN o.cDocTipo = '12' THEN 'N' ELSE 'E' END, 3.742, CASE WHEN o.cDocTipo = '13' THEN '001' END,
       CAST(v.cClienteCode AS integer), v.IdLocal,
       CASE WHEN o.cOperCode % 40 = 3 THEN o.dOperFech + interval '1 hour' END, o.cCajaCodi, o.cOperCode
  FROM OperacionParalela o
  JOIN venta01 v ON v.cCodVta = ((CASE WHEN o.cDocTipo = '12' THEN 7 ELSE 11 END * o.cDocCodigo) % 25000) * 4
                                + CAST(right(o.cCajaCodi, 1) AS integer)
 WHERE o.cDocTipo IN ('12', '13')
 ORDER BY o.dOperFech, o.cCajaCodi, o.cOperCode;
