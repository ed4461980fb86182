-- TeskPos back office ("logistica"): the procedures the program calls, as
-- PostgreSQL functions. Load after schema.sql, in the same transaction (the head
-- of schema.sql says how). Every object is made with CREATE OR REPLACE, so loading
-- the file again brings the procedures of a back office of any earlier version
-- up to date; a function whose arguments or result columns change is dropped
-- first (DROP FUNCTION IF EXISTS), as CREATE OR REPLACE cannot change them.
--
-- Every procedure is called as  SELECT * FROM name(arguments):  texts in single
-- quotes, numbers bare, dates as text. A date text may be 'YYYY-MM-DD' (with or
-- without ' HH:MM:SS'), 'YYYYMMDD', 'YYYY/MM/DD' or the day-first 'DD/MM/YYYY'
-- that a cashier types. Procedures that only write return void; a failure
-- raises an error, which the program shows as the statement's message.

SET client_min_messages = warning;


-- ===================================================================
-- Helpers
-- ===================================================================

-- The whole number at the start of a text ('000058' -> 58, ' 12 ' -> 12);
-- NULL when the text does not start with one.
CREATE OR REPLACE FUNCTION fn_valor_entero(p_texto text) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    -- One expression, so that the planner writes it into the queries that call
    -- it for every row instead of calling a function each time.
    SELECT substring(btrim(coalesce(p_texto, '')) FROM '^[+-]?[0-9]{1,18}')::bigint
$$;

-- The day of a date text in any of the forms the callers send (see the head of
-- this file). An impossible date (31/02/2024) or another form is an error.
CREATE OR REPLACE FUNCTION fn_texto_a_fecha(p_texto text) RETURNS date
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_texto text := btrim(coalesce(p_texto, ''));
    v_partes text[];
BEGIN
    v_partes := regexp_match(v_texto, '^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})([ T].*)?$');
    IF v_partes IS NOT NULL THEN
        RETURN make_date(v_partes[1]::int, v_partes[2]::int, v_partes[3]::int);
    END IF;
    v_partes := regexp_match(v_texto, '^([0-9]{4})([0-9]{2})([0-9]{2})$');
    IF v_partes IS NOT NULL THEN
        RETURN make_date(v_partes[1]::int, v_partes[2]::int, v_partes[3]::int);
    END IF;
    v_partes := regexp_match(v_texto, '^([0-9]{4})/([0-9]{1,2})/([0-9]{1,2})([ T].*)?$');
    IF v_partes IS NOT NULL THEN
        RETURN make_date(v_partes[1]::int, v_partes[2]::int, v_partes[3]::int);
    END IF;
    v_partes := regexp_match(v_texto, '^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})([ T].*)?$');
    IF v_partes IS NOT NULL THEN
        RETURN make_date(v_partes[3]::int, v_partes[2]::int, v_partes[1]::int);
    END IF;
    RAISE EXCEPTION 'Fecha no valida: "%"', p_texto USING ERRCODE = '22007';
END;
$$;

-- Balance of every sales document: its totals less its live payments, in
-- soles and in dollars. A payment counts in its own currency as it is, and in
-- the other one at its own rate rounded to the cent, each payment on its own: the
-- rule the desks count balances by (their tab, ticket, liquidation and current
-- accounts), so that a document paid exactly is paid on both sides. The live
-- payments' sums are the ones their triggers keep in PagosDocumento.
CREATE OR REPLACE VIEW vSaldoDocumento AS
SELECT v.cCodVta,
       round(v.TotVta - coalesce(p.nPagSol, 0), 2)     AS MontoRestante,
       round(v.TotVtaUSD - coalesce(p.nPagUSD, 0), 2) AS MontoRestanteUSD
  FROM venta01 v
  LEFT JOIN PagosDocumento p ON p.TipoDoc = v.TipoDoc AND p.cSerieDoc = v.cSerieDoc AND p.NroDoc = v.NroDoc;

-- The current accounts: every live document with the sums of its live payments'
-- figures (pagos.nPagSol and nPagUSD: the rule of every balance) and how many
-- they are, kept by the payments' triggers in PagosDocumento, and the last payment
-- recorded (IDPAGO) at that moment.
CREATE OR REPLACE FUNCTION fn_cuentas_corrientes()
RETURNS TABLE (cCodVta integer, cSerieDoc varchar, NroDoc varchar, cClienteCode varchar, IdLocal integer,
               DscCliente varchar, TotVta float8, TotVtaUSD float8, cCodMoneda varchar, vDscTipoCredito varchar,
               fechaemision timestamp, nPagSol float8, nPagUSD float8, nPagos bigint, nUltimoPago integer)
LANGUAGE sql STABLE AS $$
    SELECT v.cCodVta, v.cSerieDoc, v.NroDoc, v.cClienteCode, v.IdLocal, v.DscCliente, v.TotVta::float8,
           v.TotVtaUSD::float8, v.cCodMoneda, t.vDscTipoCredito, v.fechaemision::timestamp,
           coalesce(s.nPagSol, 0)::float8, coalesce(s.nPagUSD, 0)::float8, coalesce(s.nPagos, 0),
           (SELECT max(q.IDPAGO) FROM pagos q)
      FROM venta01 v
      LEFT JOIN TipoCredito t ON t.cCodTipoCredito = v.cCodTipoCredito
      LEFT JOIN PagosDocumento s ON s.TipoDoc = v.TipoDoc AND s.cSerieDoc = v.cSerieDoc AND s.NroDoc = v.NroDoc
     WHERE v.FechaAnulacion IS NULL
$$;

-- Rebuilds the sales movements of one desk on one day from the rows that desk
-- has uploaded: the ticket lines that are not voided and the product lines of the
-- live orders of consumption and of the consumption notes. Only that desk's rows
-- of that day are deleted and written, so desks that synchronise at the same time
-- never touch each other's rows; two rebuilds of the same desk and day (a
-- synchronisation and a day sent again) wait for each other on a lock of their
-- own instead of colliding. Returns the number of movement rows written.
CREATE OR REPLACE FUNCTION fn_reprocesar_movimientos_caja_dia(p_caja text, p_dia date) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_filas integer;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('MovimientoVenta'), hashtext(p_caja || '|' || p_dia::text));

    DELETE FROM MovimientoVenta WHERE dFecha = p_dia AND cCajaCodi = p_caja;

    INSERT INTO MovimientoVenta (dFecha, cCajaCodi, cAlmaCode, cCodArtic, nCantidad, nMonto)
    SELECT p_dia, p_caja, x.almacen, x.articulo, sum(x.cantidad), sum(x.monto)
      FROM (SELECT o.cAlmaCode AS almacen,
                   right('000000' || btrim(o.cProdCode), 6) AS articulo,
                   o.nProdCant AS cantidad,
                   o.nProdCant * o.nProdPrecUnit * (1 + o.nDscto / 100) AS monto
              FROM Operacion o
             WHERE o.cCajaCodi = p_caja
               AND o.dOperFech >= p_dia AND o.dOperFech < p_dia + 1
               AND o.cOperFlagAnula = 0
               AND o.cOperTipo NOT IN (10, 11)
               AND fn_valor_entero(o.cProdCode) <> 0
            UNION ALL
            SELECT d.cAlmaCode,
                   right('000000' || btrim(d.cProdCode), 6),
                   d.nProdCant,
                   d.nProdCant * d.nProdPrecUnit * (1 + d.nDscto / 100)
              FROM OperacionParalelaProducto d
             WHERE d.cCajaCodi = p_caja
               AND fn_valor_entero(d.cProdCode) <> 0
               AND EXISTS (SELECT 1
                             FROM OperacionParalela op
                            WHERE op.cCajaCodi = d.cCajaCodi
                              AND op.cOperCode = d.cOperCode
                              AND op.dOperFech >= p_dia AND op.dOperFech < p_dia + 1
                              AND op.cOperCodeAnul = 0
                              AND ((op.cEstado = '1' AND op.cOperTipo IN (20, 21)) OR op.cDocTipo = '11'))
           ) x
     GROUP BY x.almacen, x.articulo;

    GET DIAGNOSTICS v_filas = ROW_COUNT;
    RETURN v_filas;
END;
$$;

-- Rebuilds the sales movements of one day for every desk that has movements or
-- uploaded rows that day, one desk after another (in desk order). Returns the
-- number of movement rows written.
CREATE OR REPLACE FUNCTION fn_reprocesar_movimientos_dia(p_dia date) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_caja  text;
    v_filas integer := 0;
BEGIN
    FOR v_caja IN
        SELECT m.cCajaCodi FROM MovimientoVenta m WHERE m.dFecha = p_dia
        UNION
        SELECT o.cCajaCodi FROM Operacion o WHERE o.dOperFech >= p_dia AND o.dOperFech < p_dia + 1
        UNION
        SELECT p.cCajaCodi FROM OperacionParalela p WHERE p.dOperFech >= p_dia AND p.dOperFech < p_dia + 1
        ORDER BY 1
    LOOP
        v_filas := v_filas + fn_reprocesar_movimientos_caja_dia(v_caja, p_dia);
    END LOOP;
    RETURN v_filas;
END;
$$;


-- ===================================================================
-- Login record
-- ===================================================================

-- Records a login at a desk: login, surnames, names, desk code.
CREATE OR REPLACE FUNCTION sp_inserta_seguimiento(p_usuario text, p_apellidos text, p_nombres text, p_caja text)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF btrim(coalesce(p_usuario, '')) = '' THEN
        RAISE EXCEPTION 'Falta el usuario del ingreso';
    END IF;
    INSERT INTO SeguimientoUsuario (sUserDesc, sUserApel, sUserName, cCajaCodi)
    VALUES (btrim(p_usuario), btrim(coalesce(p_apellidos, '')), btrim(coalesce(p_nombres, '')),
            btrim(coalesce(p_caja, '')));
END;
$$;


-- ===================================================================
-- Stock listing
-- ===================================================================

-- Stock of the articles of one warehouse over a period, one row per article in
-- code order:
--   saldoanterior  the balance when the period starts (entries less exits and
--                  sales before the first day),
--   saldos         what left the warehouse within the period (sales and exits
--                  less entries, first to last day inclusive),
-- so saldoanterior - saldos is the balance at the end of the period.
-- Arguments: first day, last day, article ('*' or empty: every article; '*' or
-- '%' inside the text are wildcards), line (empty: every line), 1 = only
-- articles with a balance or a movement (0 = all), 1 = every article of the
-- catalogue (0 = the stock-controlled articles on sale), warehouse code.
CREATE OR REPLACE FUNCTION usp_Log_Saldos(p_fecha_ini text, p_fecha_fin text, p_articulo text, p_linea text,
                                          p_solo_con_movimiento integer, p_todos_articulos integer,
                                          p_almacen text)
RETURNS TABLE (ccodidart varchar, descarticulo varchar, unidmed varchar, saldoanterior numeric, saldos numeric)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
DECLARE
    v_ini     date := fn_texto_a_fecha(p_fecha_ini);
    v_fin     date := fn_texto_a_fecha(p_fecha_fin);
    v_almacen text := btrim(coalesce(p_almacen, ''));
    v_art     text := btrim(coalesce(p_articulo, ''));
    v_linea   text := btrim(coalesce(p_linea, ''));
    v_patron  text;
BEGIN
    IF v_fin < v_ini THEN
        RAISE EXCEPTION 'El periodo termina (%) antes de empezar (%)', v_fin, v_ini;
    END IF;
    IF v_art NOT IN ('', '*', '%') THEN
        v_patron := replace(v_art, '*', '%');
    END IF;

    RETURN QUERY
    WITH movimientos AS (
        SELECT m.cCodArtic AS articulo,
               sum(CASE WHEN m.dFecha < v_ini
                        THEN CASE m.cTipoMov WHEN 'I' THEN m.nCantidad ELSE -m.nCantidad END
                        ELSE 0 END) AS antes,
               sum(CASE WHEN m.dFecha >= v_ini
                        THEN CASE m.cTipoMov WHEN 'S' THEN m.nCantidad ELSE -m.nCantidad END
                        ELSE 0 END) AS salidas
          FROM MovimientoAlmacen m
         WHERE m.cCodAlmac = v_almacen
           AND m.dFecha < v_fin + 1
         GROUP BY m.cCodArtic
        UNION ALL
        SELECT mv.cCodArtic,
               sum(CASE WHEN mv.dFecha < v_ini THEN -mv.nCantidad ELSE 0 END),
               sum(CASE WHEN mv.dFecha >= v_ini THEN mv.nCantidad ELSE 0 END)
          FROM MovimientoVenta mv
         WHERE mv.cAlmaCode = v_almacen
           AND mv.dFecha <= v_fin
         GROUP BY mv.cCodArtic),
    totales AS (
        SELECT t.articulo, sum(t.antes) AS antes, sum(t.salidas) AS salidas
          FROM movimientos t
         GROUP BY t.articulo)
    SELECT a.cCodArtic::varchar,
           a.vDscartic::varchar,
           coalesce(nullif(btrim(u.vDscCrta), ''), a.cUndSalida, '')::varchar,
           coalesce(tt.antes, 0)::numeric,
           coalesce(tt.salidas, 0)::numeric
      FROM Articulo a
      LEFT JOIN UnidadMedida u ON u.cUndMedid = a.cUndSalida
      LEFT JOIN totales tt ON tt.articulo = a.cCodArtic
     WHERE (coalesce(p_todos_articulos, 0) = 1
            OR (a.bswCtrlStck = 1 AND a.bFlagVenta = 1 AND a.bFlagDesc <> 1))
       AND (v_patron IS NULL OR a.cCodArtic LIKE v_patron)
       AND (v_linea = '' OR a.cCodLinea = v_linea)
       AND (coalesce(p_solo_con_movimiento, 0) = 0
            OR coalesce(tt.antes, 0) <> 0 OR coalesce(tt.salidas, 0) <> 0)
     ORDER BY a.cCodArtic;
END;
$$;


-- ===================================================================
-- Advance-sale documents
-- ===================================================================

-- Documents of one kind ('01' FADE, '02' BADE) that the payments tab may load:
-- live, not liquidated, and with a balance in their own currency, or (a factura)
-- with a detraction still pending; a boleta may share a factura's series and
-- number, and Detraccion names no kind. Columns in the order the picker reads them.
CREATE OR REPLACE FUNCTION usp_sel_ListadoDocumentosPendientesPago(p_tipodoc text)
RETURNS TABLE (TipoDoc varchar, cSerieDoc varchar, NroDoc varchar, FechaEmision timestamp,
               local varchar, DscCliente varchar, cClienteCode varchar, IdLocal integer,
               Moneda varchar, TotVta numeric, TotVtaUSD numeric,
               MontoRestante numeric, MontoRestanteUSD numeric)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
BEGIN
    RETURN QUERY
    SELECT v.TipoDoc, v.cSerieDoc, v.NroDoc, v.fechaemision::timestamp,
           (CASE v.IdLocal WHEN 1 THEN 'SUR' WHEN 2 THEN 'NORTE' ELSE '' END)::varchar,
           v.DscCliente, v.cClienteCode, v.IdLocal,
           (CASE v.cCodMoneda WHEN 'E' THEN 'DOLARES' ELSE 'SOLES' END)::varchar,
           v.TotVta::numeric, v.TotVtaUSD::numeric,
           s.MontoRestante::numeric, s.MontoRestanteUSD::numeric
      FROM venta01 v
      JOIN vSaldoDocumento s ON s.cCodVta = v.cCodVta
     WHERE v.TipoDoc = btrim(p_tipodoc)
       AND v.FechaAnulacion IS NULL
       AND v.bLiquidado = 0
       AND ((CASE v.cCodMoneda WHEN 'E' THEN s.MontoRestanteUSD ELSE s.MontoRestante END) > 0
            OR (v.TipoDoc = '01'
                AND EXISTS (SELECT 1 FROM Detraccion d
                             WHERE d.SerieDoc = v.cSerieDoc AND d.NroDoc = v.NroDoc AND d.Estado = 'P')))
     ORDER BY v.cSerieDoc, fn_valor_entero(v.NroDoc);
END;
$$;

-- One document by kind, series and number (the number compared by its value),
-- whatever its state, with its balance in soles and in dollars. No row when the
-- document does not exist. A seek into the index of the kind, series and number
-- (ix_venta01_serie_numero: every number there is an integer's text), whatever
-- the series holds.
CREATE OR REPLACE FUNCTION usp_sel_ListadoDocumentosPendientesPago_AUT(p_tipodoc text, p_serie text, p_nrodoc text)
RETURNS TABLE (TipoDoc varchar, cSerieDoc varchar, NroDoc varchar, fechaemision timestamp,
               DscCliente varchar, cClienteCode varchar, idLocal integer, Moneda varchar,
               TotVta numeric, TotVtaUSD numeric, MontoRestante numeric, MontoRestanteUSD numeric)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
BEGIN
    RETURN QUERY
    SELECT v.TipoDoc, v.cSerieDoc, v.NroDoc, v.fechaemision::timestamp,
           v.DscCliente, v.cClienteCode, v.IdLocal,
           (CASE v.cCodMoneda WHEN 'E' THEN 'DOLARES' ELSE 'SOLES' END)::varchar,
           v.TotVta::numeric, v.TotVtaUSD::numeric,
           s.MontoRestante::numeric, s.MontoRestanteUSD::numeric
      FROM venta01 v
      JOIN vSaldoDocumento s ON s.cCodVta = v.cCodVta
     WHERE v.TipoDoc = btrim(p_tipodoc)
       AND v.cSerieDoc = btrim(p_serie)
       AND CAST(v.NroDoc AS integer) = fn_valor_entero(p_nrodoc)
     ORDER BY (v.FechaAnulacion IS NULL) DESC, v.cCodVta DESC
     LIMIT 1;
END;
$$;

-- Documents of one kind against which consumption notes may be drawn: live, not
-- liquidated, and not yet consumed in full by the consumption notes the desks
-- have uploaded. Columns in the order the picker reads them.
CREATE OR REPLACE FUNCTION usp_sel_ListadoDocumentosPendientesNC(p_tipodoc text)
RETURNS TABLE (cCodVta integer, TipoDoc varchar, DscTipoDoc varchar, cSerieDoc varchar, NroDoc varchar,
               cClienteCode varchar, IdLocal integer, DscLocal varchar, DscCliente varchar, NroRuc varchar,
               TotVta numeric, TotVtaUSD numeric, cCodTipoCredito varchar, DscTipoCredito varchar,
               FechaEmision timestamp)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
BEGIN
    RETURN QUERY
    SELECT v.cCodVta, v.TipoDoc,
           (CASE v.TipoDoc WHEN '01' THEN 'FADE' WHEN '02' THEN 'BADE' ELSE v.TipoDoc END)::varchar,
           v.cSerieDoc, v.NroDoc, v.cClienteCode, v.IdLocal,
           (CASE v.IdLocal WHEN 1 THEN 'SUR' WHEN 2 THEN 'NORTE' ELSE '' END)::varchar,
           v.DscCliente, v.NroRuc, v.TotVta::numeric, v.TotVtaUSD::numeric,
           v.cCodTipoCredito, coalesce(tc.vDscTipoCredito, '')::varchar,
           v.fechaemision::timestamp
      FROM venta01 v
      LEFT JOIN TipoCredito tc ON tc.cCodTipoCredito = v.cCodTipoCredito
      LEFT JOIN LATERAL (
            SELECT sum(nc.nMontoSoles) AS consumido
              FROM (SELECT DISTINCT ON (op.cCajaCodi, op.cOperCode) op.nMontoSoles
                      FROM OperacionParalela op
                     WHERE op.cOperCodeRela = v.cCodVta
                       AND op.cDocTipo = '11'
                       AND op.cOperCodeAnul = 0
                       AND op.cEstado <> '0'
                     ORDER BY op.cCajaCodi, op.cOperCode, op.nIdOperacionParalela) nc) c ON true
     WHERE v.TipoDoc = btrim(p_tipodoc)
       AND v.FechaAnulacion IS NULL
       AND v.bLiquidado = 0
       AND v.TotVta - coalesce(c.consumido, 0) > 0
     ORDER BY v.cSerieDoc, fn_valor_entero(v.NroDoc);
END;
$$;


-- ===================================================================
-- Z1 summaries
-- ===================================================================

-- A new Z1 header for a desk; kind -1 from the Z closing, -2 from a
-- synchronisation run. Returns its number in idZ1.
CREATE OR REPLACE FUNCTION spr_insertar_cabecera_z1(p_caja text, p_tipo integer)
RETURNS TABLE (idZ1 integer)
LANGUAGE plpgsql AS $$
DECLARE
    v_caja text := btrim(coalesce(p_caja, ''));
    v_id   integer;
BEGIN
    IF v_caja = '' THEN
        RAISE EXCEPTION 'Falta el codigo de caja de la cabecera Z1';
    END IF;
    IF p_tipo IS NULL THEN
        RAISE EXCEPTION 'Falta el tipo de la cabecera Z1';
    END IF;
    INSERT INTO TCABECERAZ1 (cCajaCodi, nTipo, nidEstado)
    VALUES (v_caja, p_tipo, p_tipo)
    RETURNING nidZ1 INTO v_id;
    RETURN QUERY SELECT v_id;
END;
$$;

-- Settles the lines of a Z1 header: lines of the same desk, day, warehouse,
-- document kind and product become one (the product as its plain number), each
-- line gets its average unit price nMonto / nProdCant, and the header its
-- line count and totals.
CREATE OR REPLACE FUNCTION spr_promediar_montos_z1(p_idz1 integer)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM 1 FROM TCABECERAZ1 WHERE nidZ1 = p_idz1 FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe la cabecera Z1 %', p_idz1;
    END IF;

    WITH borradas AS (
        DELETE FROM TDETALLEZ1 d WHERE d.nidZ1 = p_idz1
        RETURNING d.cCajaCodi, d.dOperFech, d.cAlmaCode, d.cDocTipo, d.cProdCode, d.nProdCant, d.nMonto),
    agrupadas AS (
        SELECT b.cCajaCodi, date_trunc('day', b.dOperFech) AS dia, b.cAlmaCode, b.cDocTipo,
               coalesce(fn_valor_entero(b.cProdCode)::text, btrim(b.cProdCode)) AS producto,
               sum(b.nProdCant) AS cantidad, sum(b.nMonto) AS monto
          FROM borradas b
         GROUP BY 1, 2, 3, 4, 5)
    INSERT INTO TDETALLEZ1 (nidZ1, cCajaCodi, dOperFech, cAlmaCode, cDocTipo, cProdCode, nProdCant, nMonto,
                            nPrecioPromedio)
    SELECT p_idz1, g.cCajaCodi, g.dia, g.cAlmaCode, g.cDocTipo, g.producto, g.cantidad, g.monto,
           CASE WHEN g.cantidad <> 0 THEN round(g.monto / g.cantidad, 4) END
      FROM agrupadas g
     ORDER BY g.cCajaCodi, g.dia, g.cAlmaCode, g.cDocTipo, g.producto;

    UPDATE TCABECERAZ1 c
       SET nLineas = t.lineas,
           nCantTotal = t.cantidad,
           nMontoTotal = t.monto,
           dFechProceso = now()
      FROM (SELECT count(*) AS lineas,
                   coalesce(sum(d.nProdCant), 0) AS cantidad,
                   coalesce(sum(d.nMonto), 0) AS monto
              FROM TDETALLEZ1 d
             WHERE d.nidZ1 = p_idz1) t
     WHERE c.nidZ1 = p_idz1;
END;
$$;

-- Groups under a Z1 header every row its desk has uploaded since the last
-- grouping: the ticket lines that are not voided and the product lines of the
-- live orders of consumption and of the consumption notes, per day, warehouse,
-- document kind and product. The ticket lines a synchronisation run uploads carry
-- its header already (nidZ1); those that came without one, and those of a run
-- that stopped before its grouping (its header still -2), are marked with this
-- header here. Each row is counted once: a header's own rows only while the header
-- has not been grouped yet. A synchronisation header (-2) is then done (state 0).
CREATE OR REPLACE FUNCTION spr_agrupar_z1(p_idz1 integer)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_caja        text;
    v_estado      integer;
    v_inconclusas integer[];
BEGIN
    SELECT c.cCajaCodi, c.nidEstado INTO v_caja, v_estado FROM TCABECERAZ1 c WHERE c.nidZ1 = p_idz1 FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe la cabecera Z1 %', p_idz1;
    END IF;
    -- The desk's runs that uploaded under a header of their own and stopped before
    -- grouping it.
    v_inconclusas := ARRAY(SELECT c.nidZ1 FROM TCABECERAZ1 c
                            WHERE c.cCajaCodi = v_caja AND c.nidEstado = -2 AND c.nidZ1 <> p_idz1);

    WITH sueltas AS (
        UPDATE Operacion o SET nidZ1 = p_idz1
         WHERE o.cCajaCodi = v_caja
           AND (o.nidZ1 IS NULL OR o.nidZ1 = ANY (v_inconclusas))
        RETURNING o.cCajaCodi, o.dOperFech, o.cAlmaCode, o.cDocTipo, o.cProdCode, o.nProdCant,
                  o.nProdPrecUnit, o.nDscto, o.cOperFlagAnula, o.cOperTipo),
    tickets AS (
        SELECT * FROM sueltas
        UNION ALL
        SELECT o.cCajaCodi, o.dOperFech, o.cAlmaCode, o.cDocTipo, o.cProdCode, o.nProdCant,
               o.nProdPrecUnit, o.nDscto, o.cOperFlagAnula, o.cOperTipo
          FROM Operacion o
         WHERE v_estado = -2 AND o.cCajaCodi = v_caja AND o.nidZ1 = p_idz1),
    paralelas AS (
        UPDATE OperacionParalela p SET nidZ1 = p_idz1
         WHERE p.cCajaCodi = v_caja AND p.nidZ1 IS NULL
        RETURNING p.nIdOperacionParalela, p.cCajaCodi, p.cOperCode, p.dOperFech, p.cDocTipo, p.cEstado,
                  p.cOperTipo, p.cOperCodeAnul),
    consumos AS (
        SELECT DISTINCT ON (pa.cCajaCodi, pa.cOperCode) pa.*
          FROM paralelas pa
         WHERE pa.cOperCodeAnul = 0
           AND ((pa.cEstado = '1' AND pa.cOperTipo IN (20, 21)) OR pa.cDocTipo = '11')
         ORDER BY pa.cCajaCodi, pa.cOperCode, pa.nIdOperacionParalela),
    lineas AS (
        SELECT t.cCajaCodi, date_trunc('day', t.dOperFech) AS dia, t.cAlmaCode, t.cDocTipo, t.cProdCode,
               t.nProdCant AS cantidad,
               t.nProdCant * t.nProdPrecUnit * (1 + t.nDscto / 100) AS monto
          FROM tickets t
         WHERE t.cOperFlagAnula = 0
           AND t.cOperTipo NOT IN (10, 11)
           AND fn_valor_entero(t.cProdCode) <> 0
        UNION ALL
        SELECT c.cCajaCodi, date_trunc('day', c.dOperFech), d.cAlmaCode, c.cDocTipo, d.cProdCode,
               d.nProdCant,
               d.nProdCant * d.nProdPrecUnit * (1 + d.nDscto / 100)
          FROM consumos c
          JOIN OperacionParalelaProducto d ON d.cCajaCodi = c.cCajaCodi AND d.cOperCode = c.cOperCode
         WHERE fn_valor_entero(d.cProdCode) <> 0)
    INSERT INTO TDETALLEZ1 (nidZ1, cCajaCodi, dOperFech, cAlmaCode, cDocTipo, cProdCode, nProdCant, nMonto)
    SELECT p_idz1, l.cCajaCodi, l.dia, l.cAlmaCode, l.cDocTipo, fn_valor_entero(l.cProdCode)::text,
           sum(l.cantidad), sum(l.monto)
      FROM lineas l
     GROUP BY l.cCajaCodi, l.dia, l.cAlmaCode, l.cDocTipo, fn_valor_entero(l.cProdCode);

    PERFORM spr_promediar_montos_z1(p_idz1);

    UPDATE TCABECERAZ1 SET nidEstado = 0 WHERE nidZ1 = p_idz1 AND nidEstado = -2;
END;
$$;


-- ===================================================================
-- Bookkeeping of the uploads
-- ===================================================================

-- End of a desk's uploads: records the synchronisation with the number of rows
-- the desk sent since its previous one, and brings the sales movements of that
-- desk on the days those rows belong to up to date (the other desks' movements
-- are not touched, so desks closing at the same time neither collide nor wait).
CREATE OR REPLACE FUNCTION spr_inserta_sincronizacion(p_caja text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_caja       text := btrim(coalesce(p_caja, ''));
    v_desde      timestamp;
    v_operaciones integer;
    v_paralelas  integer;
    v_dia        date;
BEGIN
    IF v_caja = '' THEN
        RAISE EXCEPTION 'Falta el codigo de caja de la sincronizacion';
    END IF;
    SELECT max(s.dFechSincro) INTO v_desde FROM SincronizacionCaja s WHERE s.cCajaCodi = v_caja;
    v_desde := coalesce(v_desde, '-infinity'::timestamp);

    SELECT count(*) INTO v_operaciones
      FROM Operacion o WHERE o.cCajaCodi = v_caja AND o.dFechRegistro > v_desde;
    SELECT count(*) INTO v_paralelas
      FROM OperacionParalela p WHERE p.cCajaCodi = v_caja AND p.dFechRegistro > v_desde;

    FOR v_dia IN
        SELECT o.dOperFech::date FROM Operacion o
         WHERE o.cCajaCodi = v_caja AND o.dFechRegistro > v_desde
        UNION
        SELECT p.dOperFech::date FROM OperacionParalela p
         WHERE p.cCajaCodi = v_caja AND p.dFechRegistro > v_desde
        ORDER BY 1
    LOOP
        PERFORM fn_reprocesar_movimientos_caja_dia(v_caja, v_dia);
    END LOOP;

    INSERT INTO SincronizacionCaja (cCajaCodi, dFechSincro, nOperaciones, nOperacionesParalelas)
    VALUES (v_caja, now(), v_operaciones, v_paralelas);
END;
$$;

-- Clears one desk's rows of one day (operations, parallel operations with their
-- product lines, sales movements and the synchronisation Z1 lines of that day)
-- before the desk sends the day again.
CREATE OR REPLACE FUNCTION spr_limpiar_caja_dia(p_caja text, p_dia text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_caja text := btrim(coalesce(p_caja, ''));
    v_dia  date := fn_texto_a_fecha(p_dia);
    v_id   integer;
BEGIN
    IF v_caja = '' THEN
        RAISE EXCEPTION 'Falta el codigo de caja a limpiar';
    END IF;

    DELETE FROM OperacionParalelaProducto d
     USING OperacionParalela o
     WHERE o.cCajaCodi = v_caja
       AND o.dOperFech >= v_dia AND o.dOperFech < v_dia + 1
       AND d.cCajaCodi = o.cCajaCodi
       AND d.cOperCode = o.cOperCode;
    DELETE FROM OperacionParalela o
     WHERE o.cCajaCodi = v_caja AND o.dOperFech >= v_dia AND o.dOperFech < v_dia + 1;
    DELETE FROM Operacion o
     WHERE o.cCajaCodi = v_caja AND o.dOperFech >= v_dia AND o.dOperFech < v_dia + 1;
    DELETE FROM MovimientoVenta m
     WHERE m.cCajaCodi = v_caja AND m.dFecha = v_dia;

    -- The rows sent again are grouped anew by the next synchronisation, so the
    -- lines they had in earlier synchronisation headers go, and those headers
    -- are totalled again.
    FOR v_id IN
        WITH borradas AS (
            DELETE FROM TDETALLEZ1 d
             USING TCABECERAZ1 c
             WHERE c.nidZ1 = d.nidZ1
               AND c.nTipo = -2
               AND d.cCajaCodi = v_caja
               AND d.dOperFech >= v_dia AND d.dOperFech < v_dia + 1
            RETURNING d.nidZ1)
        SELECT DISTINCT b.nidZ1 FROM borradas b
    LOOP
        PERFORM spr_promediar_montos_z1(v_id);
    END LOOP;
END;
$$;

-- Reprocesses the sales movements of one day (after a desk has sent it again).
CREATE OR REPLACE FUNCTION KVBVARUMOVIVNTA_REPROCESA(p_dia text)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM fn_reprocesar_movimientos_dia(fn_texto_a_fecha(p_dia));
END;
$$;


-- ===================================================================
-- Register reconciliation
-- ===================================================================

-- The IGV rate as a fraction (parameter 'IGV' holds it in percent); 0 without
-- the parameter.
CREATE OR REPLACE FUNCTION fnRetornarIGV()
RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_igv numeric;
BEGIN
    SELECT p.nmonto1 INTO v_igv FROM parametro p WHERE p.cCodParam = 'IGV';
    RETURN coalesce(v_igv, 0) / 100;
END;
$$;

-- Hands a mail to the back office's mail service: sender, recipients (separated
-- by ';'), subject, body.
CREATE OR REPLACE FUNCTION sp_send_cdosysmail(p_de text, p_para text, p_asunto text, p_cuerpo text)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF btrim(coalesce(p_para, '')) = '' THEN
        RAISE EXCEPTION 'El correo no tiene destinatarios';
    END IF;
    INSERT INTO ColaCorreo (sRemitente, sDestinatarios, sAsunto, sCuerpo)
    VALUES (btrim(coalesce(p_de, '')), btrim(p_para), coalesce(p_asunto, ''), coalesce(p_cuerpo, ''));
END;
$$;
