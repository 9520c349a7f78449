SELECT T.*  FROM (
select 0 SEL       ,d.sigla "Destino"       ,d.descricao "Descrição"       ,ativo    from velko_pec.destino_abate d  where d.tipo_destino = 'D'    and not exists (select 1 from velko.clausula_in c where c.chave = 1 and c.caracter = d.sigla)  order by sigla 
) T 
/* Clausula WHERE */
WHERE Lower("Descrição") >= :value
/* Clausula ORDER BY */
AND ATIVO = 1