#pragma once

// The offal mapping report's statements exactly as the module sends them.
// The report window runs them; tests and benchmarks run them on development
// databases.
namespace moduleStatements {

// The production lines: the line lookup.
inline constexpr char ProductionLines[] = R"sql(select /*PRG#8434*/ *
 from(
select l.id_linha_producao,
       l.codigo_empresa,
       l.descricao descricao,
       decode(l.codigo_empresa, VELKO.PKG_VELKO.Get_Empresa, 1, 2) campo_ordem
from velko_pcp.linha_producao l,
     velko_fis.empresa e
where l.codigo_empresa = e.codigo_empresa
  AND l.Ativa=1
  AND VELKO.PERMISSAO_EMPRESA( e.codigo_empresa) = 1
  AND l.tipo_processo = 'M'
)order by campo_ordem, descricao)sql";

// The report rows.
inline constexpr char ReportRows[] = R"sql(select t.*
  from (
select z.SIF
      ,z.CODIGO_RASTREABILIDADE
      ,z.TOTAL_ABATIDO
      ,z.ORDEM_PRODUCAO
      ,sum(z.quantidade) quantidade
      ,sum(z.volume) volume
      ,sum(z.peso) peso
      ,z.data_producao
      ,z.codigo_produto
      ,z.descricao_produto
      ,z.conservacao
      ,z.destino
      ,z.sigla_destino
      ,z.tipo_processo
      ,z.classificacao
      ,z.nome_usuario
      ,z.linha_producao
      ,z.id_linha_producao
      ,z.data_abate
      ,z.usuario
  from (

SELECT X.* FROM (
SELECT /*PRG#8436*/
       'Serviço de Inspeção Federal - '|| CASE WHEN (NOT (LP.SIF IS NULL)) AND (NOT (LP.LOCAL_PRODUCAO IS NULL)) THEN
                                 LP.SIF||' - '||LP.LOCAL_PRODUCAO
                         ELSE (EMP.SIF||' - '|| NVL(LP.LOCAL_PRODUCAO,(EMP.CIDADE || '-' || EMP.UF))) END SIF
       ,VELKO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(I.CODIGO_EMPRESA, NVL(LP.SIF,EMP.SIF), I.DATA_ABATE) CODIGO_RASTREABILIDADE
       ,VELKO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO(:ID_LINHA_PRODUCAO, :DATA_ABATE) TOTAL_ABATIDO
       ,I.ID_TABELA_PCP ORDEM_PRODUCAO
       ,SUM(L.QUANTIDADE) QUANTIDADE
       ,SUM(1) VOLUME
       ,SUM(L.PESO) PESO
       ,L.DATA_PRODUCAO DATA_PRODUCAO
       ,P.CODIGO_PRODUTO
       ,P.DESCRICAO DESCRICAO_PRODUTO
       ,NVL(T.DESCRICAO, '-') CONSERVACAO
       ,NVL(D.DESCRICAO, 'MI') DESTINO
       ,NVL(D.SIGLA, 'MI') SIGLA_DESTINO
       ,LP.TIPO_PROCESSO
       ,NVL(D.CLASSIFICACAO_RASTREABILIDADE,'-') CLASSIFICACAO
       ,USER NOME_USUARIO
       ,LP.ID_LINHA_PRODUCAO||' - '||LP.DESCRICAO LINHA_PRODUCAO
       ,LP.ID_LINHA_PRODUCAO
       ,L.DATA_PRODUCAO DATA_ABATE
       ,TRIM(USER) USUARIO
  FROM  VELKO_FIS.EMPRESA EMP
       ,VELKO_PCP.LINHA_PRODUCAO LP
       ,VELKO_PCP.LOTE_ENTRADA L
       ,VELKO_VEN.PRODUTO P
       ,VELKO_VEN.TIPO_CONSERVACAO T
       ,VELKO_PCP.ITEM_TABELA_PCP I
       ,VELKO_VEN.ORDEM_VENDA O
       ,VELKO_PEC.DESTINO_ABATE D
 WHERE  EMP.CODIGO_EMPRESA    = LP.CODIGO_EMPRESA
   AND  LP.ID_LINHA_PRODUCAO  = L.ID_LINHA_PRODUCAO
   AND  L.SEQUENCIAL_PRODUTO  = P.SEQUENCIAL_PRODUTO
   AND  P.ID_TIPO_CONSERVACAO = T.ID_TIPO_CONSERVACAO(+)
   AND  L.ID_ITEM_TABELA_PCP  = I.ID_ITEM_TABELA_PCP
   AND  I.ID_ORDEM_VENDA      = O.ID_ORDEM_VENDA(+)
   AND  O.ID_DESTINO_ABATE    = D.ID_DESTINO_ABATE(+)
   AND  LP.TIPO_PROCESSO      = 'M'
   AND  LP.ID_LINHA_PRODUCAO  = :ID_LINHA_PRODUCAO
   AND  L.DATA_PRODUCAO       = :DATA_ABATE
   AND  L.ID_ITEM_LOTE_DEVOLUCAO IS NULL
   AND  L.ID_ITEM_RECEPCAO_PRODUTO is null
   and  l.data_abate is null
   GROUP BY  EMP.SIF
         ,EMP.CIDADE
         ,EMP.UF
         ,LP.SIF
         ,LP.LOCAL_PRODUCAO
         ,LP.TIPO_PROCESSO
         ,L.DATA_PRODUCAO
         ,P.CODIGO_PRODUTO
         ,P.DESCRICAO
         ,NVL(T.DESCRICAO, '-')
         ,NVL(D.DESCRICAO, 'MI')
         ,LP.SIF
         ,I.CODIGO_EMPRESA
         ,I.DATA_ABATE
         ,I.ID_TABELA_PCP
         ,LP.ID_LINHA_PRODUCAO
         ,L.DATA_PRODUCAO
         ,D.CLASSIFICACAO_RASTREABILIDADE
         ,LP.ID_LINHA_PRODUCAO||' - '||LP.DESCRICAO
         ,NVL(D.SIGLA, 'MI')
ORDER BY  NVL(D.CLASSIFICACAO_RASTREABILIDADE,'-')
         ,NVL(D.DESCRICAO, 'MI')
         ,P.DESCRICAO
)x

union all

select x.* from (

SELECT /*PRG#8436*/
       'Serviço de Inspeção Federal - '|| CASE WHEN (NOT (LP.SIF IS NULL)) AND (NOT (LP.LOCAL_PRODUCAO IS NULL)) THEN
                                 LP.SIF||' - '||LP.LOCAL_PRODUCAO
                         ELSE (EMP.SIF||' - '|| NVL(LP.LOCAL_PRODUCAO,(EMP.CIDADE || '-' || EMP.UF))) END SIF
       ,VELKO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(I.CODIGO_EMPRESA, NVL(LP.SIF,EMP.SIF), I.DATA_ABATE) CODIGO_RASTREABILIDADE
       ,VELKO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO(:ID_LINHA_PRODUCAO, :DATA_ABATE) TOTAL_ABATIDO
       ,I.ID_TABELA_PCP ORDEM_PRODUCAO
       ,SUM(L.QUANTIDADE) QUANTIDADE
       ,SUM(1) VOLUME
       ,SUM(L.PESO) PESO
       ,L.DATA_PRODUCAO DATA_PRODUCAO
       ,P.CODIGO_PRODUTO
       ,P.DESCRICAO DESCRICAO_PRODUTO
       ,NVL(T.DESCRICAO, '-') CONSERVACAO
       ,NVL(D.DESCRICAO, 'MI') DESTINO
       ,NVL(D.SIGLA, 'MI') SIGLA_DESTINO
       ,LP.TIPO_PROCESSO
       ,NVL(D.CLASSIFICACAO_RASTREABILIDADE,'-') CLASSIFICACAO
       ,USER NOME_USUARIO
       ,LP.ID_LINHA_PRODUCAO||' - '||LP.DESCRICAO LINHA_PRODUCAO
       ,LP.ID_LINHA_PRODUCAO
       ,L.DATA_ABATE DATA_ABATE
       ,TRIM(USER) USUARIO
  FROM  VELKO_FIS.EMPRESA EMP
       ,VELKO_PCP.LINHA_PRODUCAO LP
       ,VELKO_PCP.LOTE_ENTRADA L
       ,VELKO_VEN.PRODUTO P
       ,VELKO_VEN.TIPO_CONSERVACAO T
       ,VELKO_PCP.ITEM_TABELA_PCP I
       ,VELKO_VEN.ORDEM_VENDA O
       ,VELKO_PEC.DESTINO_ABATE D
 WHERE  EMP.CODIGO_EMPRESA    = LP.CODIGO_EMPRESA
   AND  LP.ID_LINHA_PRODUCAO  = L.ID_LINHA_PRODUCAO
   AND  L.SEQUENCIAL_PRODUTO  = P.SEQUENCIAL_PRODUTO
   AND  P.ID_TIPO_CONSERVACAO = T.ID_TIPO_CONSERVACAO(+)
   AND  L.ID_ITEM_TABELA_PCP  = I.ID_ITEM_TABELA_PCP
   AND  I.ID_ORDEM_VENDA      = O.ID_ORDEM_VENDA(+)
   AND  O.ID_DESTINO_ABATE    = D.ID_DESTINO_ABATE(+)
   AND  LP.TIPO_PROCESSO      = 'M'
   AND  LP.ID_LINHA_PRODUCAO  = :ID_LINHA_PRODUCAO
   AND  L.DATA_ABATE          = :DATA_ABATE
   AND  L.ID_ITEM_LOTE_DEVOLUCAO IS NULL
   AND  L.ID_ITEM_RECEPCAO_PRODUTO is null
   and  l.data_abate is not null
   GROUP BY  EMP.SIF
         ,EMP.CIDADE
         ,EMP.UF
         ,LP.SIF
         ,LP.LOCAL_PRODUCAO
         ,LP.TIPO_PROCESSO
         ,L.DATA_PRODUCAO
         ,P.CODIGO_PRODUTO
         ,P.DESCRICAO
         ,NVL(T.DESCRICAO, '-')
         ,NVL(D.DESCRICAO, 'MI')
         ,LP.SIF
         ,I.CODIGO_EMPRESA
         ,I.DATA_ABATE
         ,I.ID_TABELA_PCP
         ,LP.ID_LINHA_PRODUCAO
         ,L.DATA_ABATE
         ,D.CLASSIFICACAO_RASTREABILIDADE
         ,LP.ID_LINHA_PRODUCAO||' - '||LP.DESCRICAO
         ,NVL(D.SIGLA, 'MI')
ORDER BY  NVL(D.CLASSIFICACAO_RASTREABILIDADE,'-')
         ,NVL(D.DESCRICAO, 'MI')
         ,P.DESCRICAO
)x

) z

group by z.SIF
        ,z.CODIGO_RASTREABILIDADE
        ,z.TOTAL_ABATIDO
        ,z.ORDEM_PRODUCAO
        ,z.data_producao
        ,z.codigo_produto
        ,z.descricao_produto
        ,z.conservacao
        ,z.destino
        ,z.sigla_destino
        ,z.tipo_processo
        ,z.classificacao
        ,z.nome_usuario
        ,z.linha_producao
        ,z.id_linha_producao
        ,z.data_abate
        ,z.usuario
 order by z.classificacao
         ,z.destino
         ,z.descricao_produto

 ) t where ((:filtrar_destinos = 0)
        or ((:filtrar_destinos = 1) and (exists (select 1 from velko.clausula_in cc where cc.chave = 1 and cc.caracter = t.sigla_destino))))
order by t.classificacao
        ,t.destino
        ,t.descricao_produto)sql";

// The condemnation summary.
inline constexpr char CondemnationSummary[] = R"sql(SELECT TT.CODIGO_PRODUTO
      ,TT.DESCRICAO_PRODUTO
      ,TT.DESCRICAO_CONDENACAO
      ,SUM(TT.PESO) PESO
      ,SUM(TT.QUANTIDADE) QUANTIDADE
  FROM (
SELECT T.*
  FROM (
SELECT DISTINCT /*PRG#84336*/
       P.CODIGO_PRODUTO,
       P.DESCRICAO DESCRICAO_PRODUTO,
       NVL(MV.PESO,( MV.QUANTIDADE * (nvl(P.PESO_LIQUIDO,0) / nvl(P.QUANTIDADE_EMBALAGEM,1)) )) PESO,
       MV.QUANTIDADE,
       MT.DESCRICAO DESCRICAO_CONDENACAO,
       (LP.ID_LINHA_PRODUCAO || '-' || LP.DESCRICAO) LINHA_PRODUCAO,
       NVL(DA.SIGLA,'MI') DESTINO
  FROM VELKO_PCP.MOVIMENTO_CONDENACAO MV
      ,VELKO_VEN.PRODUTO P
      ,VELKO_PCP.MOTIVO_CONDENACAO MT
      ,VELKO_PCP.LINHA_PRODUCAO LP
      ,VELKO_PCP.ITEM_TABELA_PCP IT
      ,VELKO_VEN.ORDEM_VENDA OV
      ,VELKO_PEC.DESTINO_ABATE DA
 WHERE MV.ID_LINHA_PRODUCAO    = LP.ID_LINHA_PRODUCAO
   AND MV.ID_MOTIVO_CONDENACAO = MT.ID_MOTIVO_CONDENACAO
   AND MV.SEQUENCIAL_PRODUTO   = P.SEQUENCIAL_PRODUTO
   AND MV.ID_TABELA_PCP        = IT.ID_TABELA_PCP(+)
   AND MV.SEQUENCIAL_PRODUTO   = IT.SEQUENCIAL_PRODUTO (+)
   AND IT.ID_ORDEM_VENDA       = OV.ID_ORDEM_VENDA (+)
   AND OV.ID_DESTINO_ABATE     = DA.ID_DESTINO_ABATE (+)
   AND MV.DATA_MOVIMENTO       = :DATA_ABATE
   AND MV.ID_LINHA_PRODUCAO    = :ID_LINHA_PRODUCAO
  ) T where ((:filtrar_destinos = 0)
        or ((:filtrar_destinos = 1) and (exists (select 1 from velko.clausula_in cc where cc.chave = 1 and cc.caracter = t.destino))))
) TT
GROUP BY TT.CODIGO_PRODUTO
      ,TT.DESCRICAO_PRODUTO
      ,TT.DESCRICAO_CONDENACAO
ORDER BY TT.CODIGO_PRODUTO
      ,TT.DESCRICAO_PRODUTO
      ,TT.DESCRICAO_CONDENACAO)sql";

// The classification legend.
inline constexpr char ClassificationLegend[] = R"sql(SELECT  A.CLASSIFICACAO_RASTREABILIDADE
       ,A.CLASSIFICACAO_RASTREABILIDADE||' - '||A.DESCRICAO DESCRICAO
       ,'<= '||A.LIMITE_PH PH
       ,A.LIMITE_PH
  FROM  VELKO_PEC.DESTINO_ABATE A
 WHERE A.CLASSIFICACAO_RASTREABILIDADE IS NOT NULL
   AND A.TIPO_DESTINO = 'P'
ORDER BY A.CLASSIFICACAO_RASTREABILIDADE)sql";

// The issue-date flag: three lines, as the report command builds it.
inline constexpr char IssueDateFlag[] = R"sql(select data_emissao_relatorio
  from velko_pec.parametros
  where codigo_empresa = :codigo_empresa)sql";

// The destination picker: one line, blanks as the dialog receives them.
inline constexpr char DestinationPicker[] =
    R"sql(select 0 SEL       ,d.sigla "Destino"       ,d.descricao "Descrição"       ,ativo    from velko_pec.destino_abate d  where d.tipo_destino = 'D'    and not exists (select 1 from velko.clausula_in c where c.chave = 1 and c.caracter = d.sigla)  order by sigla )sql";

// Every code the destination picker can offer, for the batch command's check
// of the codes it is given.
inline constexpr char KnownDestinations[] = R"sql(select d.sigla
  from velko_pec.destino_abate d
 where d.tipo_destino = 'D')sql";

} // namespace moduleStatements
