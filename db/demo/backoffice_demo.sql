-- TeskPos demo: back office ("logistica") data. Load after schema.sql and
-- procedures.sql. The articles are the products of the demo desk (warehouse
-- '01', product n = article '00000n'), with the same descriptions, prices,
-- units, lines, suppliers and flags.

-- Parameters: IGV 18 %, detraction 12 % on facturas above S/. 700.00, and the
-- bank account of the detractions.
INSERT INTO parametro (cCodParam, vDscParam, nmonto1, vtexto1) VALUES
('IGV',   'IMPUESTO GENERAL A LAS VENTAS (%)', 18, NULL),
('DETRP', 'PORCENTAJE DE DETRACCION (%)', 12, NULL),
('DETRS', 'MONTO MINIMO SUJETO A DETRACCION (S/.)', 700, NULL),
('CTABN', 'CUENTA DE DETRACCIONES BANCO DE LA NACION', NULL, '00-068-123456');

-- Warehouses.
INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES
('01', 'ALMACEN PARQUE'),
('02', 'ALMACEN CENTRAL');

-- Units, lines and suppliers.
INSERT INTO UnidadMedida (cUndMedid, vDscUndMd, vDscCrta) VALUES
('UND', 'UNIDAD', 'UND'),
('PAQ', 'PAQUETE', 'PAQ');

INSERT INTO Linea (cCodLinea, vDscLinea) VALUES
('01', 'ENTRADAS'),
('02', 'FICHAS'),
('03', 'JUEGOS'),
('04', 'BEBIDAS'),
('05', 'COMIDAS'),
('06', 'SOUVENIRS');

INSERT INTO Proveedor (cCodProve, vRazSocPrv) VALUES
('20100000001', 'DISTRIBUIDORA LIMA'),
('20100000002', 'TEXTIL ANDINA'),
('20100000003', 'JUGUETES SAC');

-- Articles for sale. Drinks, food and souvenirs are stock-controlled; food and
-- drinks bear the service charge; the cap and the plush toy can be exchanged
-- for points.
INSERT INTO Articulo (cCodArtic, cCodCatal, vDscartic, vDscartCt, bSwActivo, bswensamb, bswCtrlStck, cFlagCanje,
                      nPtosxItem, nFlagServ, cUndSalida, cCodLinea, cCodProve, bFlagDetracc, bFlagVenta, bFlagDesc) VALUES
('000001', '100001', 'ENTRADA ADULTO',         'ENT ADULTO', 0, 0, 0, 0,   0, 0, 'UND', '01', NULL,          0, 1, 0),
('000002', '100002', 'ENTRADA NINO',           'ENT NINO',   0, 0, 0, 0,   0, 0, 'UND', '01', NULL,          0, 1, 0),
('000003', '100003', 'ENTRADA ADULTO MAYOR',   'ENT MAYOR',  0, 0, 0, 0,   0, 0, 'UND', '01', NULL,          0, 1, 0),
('000004', '100004', 'PASE LIBRE TODO EL DIA', 'PASE LIBRE', 0, 0, 0, 0,   0, 0, 'UND', '01', NULL,          0, 1, 0),
('000005', '200001', 'FICHA INDIVIDUAL',       '1 FICHA',    0, 0, 0, 0,   0, 0, 'UND', '02', NULL,          0, 1, 0),
('000006', '200006', 'PAQUETE 6 FICHAS',       '6 FICHAS',   0, 0, 0, 0,   0, 0, 'PAQ', '02', NULL,          0, 1, 0),
('000007', '200012', 'PAQUETE 12 FICHAS',      '12 FICHAS',  0, 0, 0, 0,   0, 0, 'PAQ', '02', NULL,          0, 1, 0),
('000008', '200025', 'PAQUETE 25 FICHAS',      '25 FICHAS',  0, 0, 0, 0,   0, 0, 'PAQ', '02', NULL,          0, 1, 0),
('000009', '200050', 'PAQUETE 50 FICHAS',      '50 FICHAS',  0, 0, 0, 0,   0, 0, 'PAQ', '02', NULL,          0, 1, 0),
('000010', '300001', 'MONTANA RUSA',           'M. RUSA',    0, 0, 0, 0,   0, 0, 'UND', '03', NULL,          0, 1, 0),
('000011', '300002', 'CARRUSEL',               'CARRUSEL',   0, 0, 0, 0,   0, 0, 'UND', '03', NULL,          0, 1, 0),
('000012', '300003', 'CARROS CHOCONES',        'CHOCONES',   0, 0, 0, 0,   0, 0, 'UND', '03', NULL,          0, 1, 0),
('000013', '400001', 'AGUA MINERAL 500ML',     'AGUA',       0, 0, 1, 0,   0, 1, 'UND', '04', '20100000001', 0, 1, 0),
('000014', '400002', 'GASEOSA 500ML',          'GASEOSA',    0, 0, 1, 0,   0, 1, 'UND', '04', '20100000001', 0, 1, 0),
('000015', '400003', 'JUGO DE NARANJA',        'JUGO',       0, 0, 1, 0,   0, 1, 'UND', '04', '20100000001', 0, 1, 0),
('000016', '400004', 'CAFE AMERICANO',         'CAFE',       0, 0, 1, 0,   0, 1, 'UND', '04', NULL,          0, 1, 0),
('000017', '500001', 'HOT DOG',                'HOT DOG',    0, 0, 1, 0,   0, 1, 'UND', '05', NULL,          0, 1, 0),
('000018', '500002', 'CANCHITA DULCE',         'CANCHITA',   0, 0, 1, 0,   0, 1, 'UND', '05', NULL,          0, 1, 0),
('000019', '500003', 'SANDWICH DE POLLO',      'SANDWICH',   0, 0, 1, 0,   0, 1, 'UND', '05', NULL,          0, 1, 0),
('000020', '500004', 'HELADO DE VAINILLA',     'HELADO',     0, 0, 1, 0,   0, 1, 'UND', '05', NULL,          0, 1, 0),
('000021', '500005', 'ALGODON DE AZUCAR',      'ALGODON',    0, 0, 1, 0,   0, 1, 'UND', '05', NULL,          0, 1, 0),
('000022', '600001', 'POLO DEL PARQUE',        'POLO',       0, 0, 1, 0,   0, 0, 'UND', '06', '20100000002', 0, 1, 0),
('000023', '600002', 'GORRA DEL PARQUE',       'GORRA',      0, 0, 1, 2, 150, 0, 'UND', '06', '20100000002', 0, 1, 0),
('000024', '600003', 'PELUCHE MASCOTA',        'PELUCHE',    0, 0, 1, 2, 300, 0, 'UND', '06', '20100000003', 0, 1, 0);

-- Sale prices: the entry with the largest nNumItem is the current price. Three
-- articles carry an older price first.
INSERT INTO ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew) VALUES
('000001', 1, 22.00), ('000001', 2, 25.00),
('000002', 1, 15.00),
('000003', 1, 12.00),
('000004', 1, 55.00), ('000004', 2, 60.00),
('000005', 1, 2.00),
('000006', 1, 10.00),
('000007', 1, 18.00),
('000008', 1, 35.00),
('000009', 1, 65.00),
('000010', 1, 8.00),
('000011', 1, 4.00),
('000012', 1, 6.00),
('000013', 1, 2.50), ('000013', 2, 3.00),
('000014', 1, 4.00),
('000015', 1, 6.00),
('000016', 1, 5.00),
('000017', 1, 7.50),
('000018', 1, 5.00),
('000019', 1, 9.00),
('000020', 1, 4.50),
('000021', 1, 3.50),
('000022', 1, 30.00),
('000023', 1, 20.00),
('000024', 1, 35.00);

-- Opening stock of warehouse 01 for the stock-controlled articles.
INSERT INTO MovimientoAlmacen (cCodAlmac, cCodArtic, dFecha, cTipoMov, nCantidad, sGlosa)
SELECT '01', a.cCodArtic, date_trunc('day', now()) - interval '60 days', 'I',
       CASE a.cCodLinea WHEN '06' THEN 50 ELSE 200 END, 'INVENTARIO INICIAL'
  FROM Articulo a
 WHERE a.bswCtrlStck = 1;

-- The park's banks besides '02', the bank of the detraction account, which the
-- schema makes with the forms of payment; credit types and card types.
INSERT INTO banco (cCodBanco, vDscBanco) VALUES
('01', 'BANCO DE CREDITO'),
('03', 'INTERBANK'),
('04', 'BBVA CONTINENTAL');

INSERT INTO TipoCredito (cCodTipoCredito, vDscTipoCredito) VALUES
('01', 'CONTADO'),
('02', 'CREDITO 15 DIAS'),
('03', 'CREDITO 30 DIAS');

INSERT INTO tipo_tarjeta (cod_tar, descrip) VALUES
('001', 'VISA'),
('002', 'MASTERCARD'),
('003', 'AMERICAN EXPRESS'),
('004', 'DINERS CLUB');

-- Customers and their loyalty cards (the same people as the customer database's
-- site 1).
INSERT INTO Cliente (cClieCode, sClieApel, sClieName, sClieAddr, cDistCode, cProvCode, cDepaCode, sClieTelf, sClieMail,
                     dNacmDate, dUltTDate, cTranCode, nPuntCant, nTickCant, sClieRout, sDistDesc, sProvDesc, sDepaDesc) VALUES
(1, 'QUISPE MAMANI', 'ROSA',   'JR. LAS FLORES 120', 1, 10, 150, '987654321', 'rosa.quispe@correo.pe',
    '1985-04-12', date_trunc('day', now()), 1, 120, 0, '', '', '', ''),
(2, 'TORRES VEGA',   'CARLOS', 'AV. PRINCIPAL 455',  2, 10, 150, '912345678', 'ctorres@correo.pe',
    '1979-11-30', date_trunc('day', now()), 1, 45, 0, '', '', '', ''),
(3, 'RAMIREZ SOTO',  'LUCIA',  'CALLE LOS PINOS 8',  3, 10, 150, '923456789', '',
    NULL, date_trunc('day', now()), 1, 0, 0, '', '', '', '');

INSERT INTO Tarjeta (nTarjNumb, cClieCode, cTarjActi, dEmisDate, sUserDesc) VALUES
('00000001', 1, 1, date_trunc('day', now()) - interval '30 days', 'admin'),
('00000002', 2, 1, date_trunc('day', now()) - interval '90 days', 'admin'),
('00000003', 3, 1, date_trunc('day', now()), 'admin');
