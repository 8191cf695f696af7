-- The shared cloud database of fundscorer. Load it into a database you made:
--   mariadb -e 'CREATE DATABASE fundscorer CHARACTER SET utf8mb4'
--   mariadb fundscorer < schema.sql
-- It names no database itself, so the tables, procedures and grants land in
-- the one you load it into. Loading it again keeps the data.

-- The strategy table the sixteen cloud strategy buttons read. Filled every
-- day by `fundscorer-cli cloud refresh` from the rank history below; a host
-- may also load it from its own data (every column but `code` may be NULL).
CREATE TABLE IF NOT EXISTS fund_info_zonghe1 (
    `code`            VARCHAR(6)   NOT NULL,
    `fundtype`        VARCHAR(32)  NULL,
    `name`            VARCHAR(128) NULL,
    `score_zh`        DOUBLE       NULL,
    `fund_rank_now`   DOUBLE       NULL,
    `fund_rank_5`     DOUBLE       NULL,
    `fund_rank_20`    DOUBLE       NULL,
    `fund_rank_ma5`   DOUBLE       NULL,
    `fund_rank_ma20`  DOUBLE       NULL,
    `fund_rank_ma60`  DOUBLE       NULL,
    `fund_rank_ma120` DOUBLE       NULL,
    `fund_rank_czqs`  DOUBLE       NULL,
    `duotou`          DOUBLE       NULL,
    `pm_kpi_year_ave` DOUBLE       NULL,
    `pm_work_days`    DOUBLE       NULL,
    `fund_kpi_zh`     DOUBLE       NULL,
    `pm_kpi_zh`       DOUBLE       NULL,
    `fund_kpi_kfx`    DOUBLE       NULL,
    `pm_kpi_kfx`      DOUBLE       NULL,
    `updated_at`      DATETIME     NULL,
    PRIMARY KEY (`code`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One rank record per fund and net-value date, sent by the rank upload.
-- `rank` is the fund's place in the downloaded market list (1 = first).
-- The key keeps a fund's records newest first.
CREATE TABLE IF NOT EXISTS fund_info_list (
    `fund_nb`      VARCHAR(6)  NOT NULL,
    `rank_date`    DATE        NOT NULL,
    `rank`         INT         NOT NULL,
    `score`        DOUBLE      NULL,
    `ip`           VARCHAR(45) NULL,
    `po_yue`       DOUBLE      NULL,
    `po_ji`        DOUBLE      NULL,
    `po_bannian`   DOUBLE      NULL,
    `po_nian`      DOUBLE      NULL,
    `updated_at`   TIMESTAMP   NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
    PRIMARY KEY (`fund_nb`, `rank_date` DESC)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One row per fund a user saved in a list: the popularity ranking counts them.
CREATE TABLE IF NOT EXISTS fund_info_pop (
    `id`         BIGINT      NOT NULL AUTO_INCREMENT,
    `ip`         VARCHAR(45) NULL,
    `fund_nb`    VARCHAR(6)  NOT NULL,
    `created_at` DATETIME    NOT NULL DEFAULT CURRENT_TIMESTAMP,
    PRIMARY KEY (`id`),
    KEY `fund_nb` (`fund_nb`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The chat. The program reads columns 1 (speaker), 4 (time) and 5 (words) of
-- `select *`, so the column order matters.
CREATE TABLE IF NOT EXISTS chat_log (
    `id`         BIGINT       NOT NULL AUTO_INCREMENT,
    `user_name`  VARCHAR(32)  NOT NULL,
    `pc_name`    VARCHAR(64)  NULL,
    `ip`         VARCHAR(45)  NULL,
    `created_at` DATETIME     NOT NULL DEFAULT CURRENT_TIMESTAMP,
    `word`       VARCHAR(512) NOT NULL,
    PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

DELIMITER //

-- Stores (or replaces) one fund's rank record of one date.
CREATE OR REPLACE PROCEDURE fund_list_verify(
    IN p_code VARCHAR(6), IN p_rank INT, IN p_score DOUBLE, IN p_ip VARCHAR(45),
    IN p_po_yue DOUBLE, IN p_po_ji DOUBLE, IN p_po_bannian DOUBLE, IN p_po_nian DOUBLE,
    IN p_date VARCHAR(10))
    SQL SECURITY DEFINER
BEGIN
    DECLARE v_date DATE DEFAULT STR_TO_DATE(p_date, '%Y-%m-%d');
    IF p_date IS NULL OR p_date NOT REGEXP '^[0-9]{4}-[0-9]{2}-[0-9]{2}$' OR v_date IS NULL
       OR p_code IS NULL OR p_code = '' OR p_rank IS NULL THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fund_list_verify: code, rank and date are required';
    END IF;
    INSERT INTO fund_info_list (`fund_nb`, `rank_date`, `rank`, `score`, `ip`,
                                `po_yue`, `po_ji`, `po_bannian`, `po_nian`)
    VALUES (p_code, v_date, p_rank, p_score, p_ip, p_po_yue, p_po_ji, p_po_bannian, p_po_nian)
    ON DUPLICATE KEY UPDATE `rank` = VALUES(`rank`), `score` = VALUES(`score`), `ip` = VALUES(`ip`),
        `po_yue` = VALUES(`po_yue`), `po_ji` = VALUES(`po_ji`),
        `po_bannian` = VALUES(`po_bannian`), `po_nian` = VALUES(`po_nian`);
END //

-- Counts one saved fund towards the popularity ranking.
CREATE OR REPLACE PROCEDURE fund_pop_add(IN p_ip VARCHAR(45), IN p_code VARCHAR(6))
    SQL SECURITY DEFINER
BEGIN
    INSERT INTO fund_info_pop (`ip`, `fund_nb`) VALUES (p_ip, p_code);
END //

DELIMITER ;

-- The account the program connects with: it reads the four tables, posts to
-- the chat and calls the two procedures, nothing else. It stays locked until
-- the host gives it a password:
--   ALTER USER 'fundscorer_client'@'%' IDENTIFIED BY '…' ACCOUNT UNLOCK;
CREATE USER IF NOT EXISTS 'fundscorer_client'@'%' ACCOUNT LOCK;
GRANT SELECT ON fund_info_zonghe1 TO 'fundscorer_client'@'%';
GRANT SELECT ON fund_info_list TO 'fundscorer_client'@'%';
GRANT SELECT ON fund_info_pop TO 'fundscorer_client'@'%';
GRANT SELECT, INSERT ON chat_log TO 'fundscorer_client'@'%';
GRANT EXECUTE ON PROCEDURE fund_list_verify TO 'fundscorer_client'@'%';
GRANT EXECUTE ON PROCEDURE fund_pop_add TO 'fundscorer_client'@'%';
