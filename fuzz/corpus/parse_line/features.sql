-- A line comment
/* A block comment
   over two lines */
CREATE TABLE IF NOT EXISTS accounts (
    id BIGINT PRIMARY KEY,
    "Display Name" VARCHAR(80) NOT NULL DEFAULT 'anonymous',
    balance NUMERIC(12, 2) CHECK (balance >= 0.0),
    created TIMESTAMP WITH TIME ZONE
);
insert into accounts (id, "Display Name") values (1, 'O''Brien'), (2, 'multi
line value');
SELECT a.id, COUNT(*) AS n FROM accounts a LEFT JOIN orders o ON o.account_id = a.id
WHERE a.balance BETWEEN 1e3 AND 2.5E4 GROUP BY a.id HAVING n > 1 ORDER BY n DESC LIMIT 10;
CREATE OR REPLACE FUNCTION add_one(integer) RETURNS integer
    AS 'select $1 + 1' LANGUAGE SQL IMMUTABLE STRICT;
select selected, fromage from tables_of_content where id = E'\x41';
