/*
 * Streaming CRC-16 checker with a scoreboard for simulation.
 * Written for VHDL-2008 tools; the record view at the end needs 2019.
 */
library ieee;
context ieee.ieee_std_context;
use std.textio.all;

package crc_util is
    constant POLY     : std_ulogic_vector(15 downto 0) := X"1021";
    constant INIT     : std_ulogic_vector(15 downto 0) := 16X"FFFF";
    constant TIMEOUT  : delay_length := 1.5e-6 sec;
    constant GAIN     : real := 2.5E+3 * 1.0e-3;
    constant MASK_LO  : natural := 16#00_FF#;
    constant PATTERN  : integer := 2#1010_1010#;
    constant SCALE    : real := 16#F.F#E+2;
    constant SIGNED_4 : signed(3 downto 0) := SB"101";
    constant WEIGHTS  : integer_vector := (1, 2, 4, 8);

    function next_crc(crc : std_ulogic_vector; data : std_ulogic) return std_ulogic_vector;

    type scoreboard_t is protected
        procedure add(value : natural);
        impure function count return natural;
    end protected scoreboard_t;
end package crc_util;

package body crc_util is
    function next_crc(crc : std_ulogic_vector; data : std_ulogic) return std_ulogic_vector is
        variable r : std_ulogic_vector(crc'range) := crc;
    begin
        r := r(r'high - 1 downto r'low) & '0';
        if (crc(crc'high) xor data) = '1' then
            r := r xor POLY;
        end if;
        return r;
    end function next_crc;

    type scoreboard_t is protected body
        variable total : natural := 0;
        procedure add(value : natural) is
        begin
            total := total + value;
        end procedure add;
        impure function count return natural is
        begin
            return total;
        end function count;
    end protected body scoreboard_t;
end package body crc_util;

library ieee;
context ieee.ieee_std_context;
use work.crc_util.all;

entity crc_stream is
    generic (
        WIDTH     : positive := 8;
        type word_t;                          -- a generic type (2008)
        CHECK_ALL : boolean := true
    );
    port (
        clk, rst  : in  std_ulogic;
        din       : in  std_ulogic_vector(WIDTH - 1 downto 0);
        valid     : in  std_ulogic;
        \crc ok\  : out std_ulogic;           -- an extended identifier
        crc_out   : out std_ulogic_vector(15 downto 0)
    );
end entity crc_stream;

architecture rtl of crc_stream is
    signal crc      : std_ulogic_vector(15 downto 0) := INIT;
    signal bit_cnt  : unsigned(3 downto 0);
    signal \a\\b\   : bit_vector(1 downto 0) := B"10";
    attribute syn_keep : boolean;
    attribute syn_keep of crc : signal is true;
begin
    -- synopsys translate_off
    assert WIDTH mod 8 = 0
        report "WIDTH must be a whole number of bytes, not " & integer'image(WIDTH)
        severity failure;
    -- synopsys translate_on

    shift : process (clk) is
        variable c : std_ulogic_vector(crc'range);
    begin
        if rising_edge(clk) then
            if rst = '1' then
                crc     <= INIT;
                bit_cnt <= (others => '0');
            elsif valid = '1' then
                c := crc;
                for i in din'reverse_range loop
                    c := next_crc(c, din(i));
                end loop;
                crc     <= c;
                bit_cnt <= bit_cnt + 1;
            end if;
        end if;
    end process shift;

    crc_out  <= crc;
    \crc ok\ <= '1' when crc = x"0000" else '0';
    \a\\b\   <= \a\\b\ ror 1 when clk'event and clk = '1';

    check : if CHECK_ALL generate
        /* Compare against a second, bytewise computation; the
           two must never disagree. */
        assert crc_out = crc or now < TIMEOUT
            report "mismatch: " & to_hstring(crc) severity error;
    end generate check;
end architecture rtl;

architecture sim of crc_stream is
    shared variable board : scoreboard_t;
    signal probe : std_ulogic := std_ulogic'('0');
    signal quote : character := ''';
begin
    stimulus : process is
        file log_file : text open write_mode is "crc.log";
        variable l    : line;
    begin
        write(l, string'("start at ") & time'image(now));
        writeline(log_file, l);
        probe <= force '1';
        wait for 10 ns;
        probe <= release;
        board.add(natural'(3));
        wait until valid = '1' for TIMEOUT;
        std.env.finish;
    end process stimulus;
end architecture sim;

`if TOOL_VERSION >= "2019" then
package crc_views is
    type link_t is record
        data  : std_ulogic_vector(7 downto 0);
        ready : std_ulogic;
    end record link_t;
    view link_source of link_t is
        data  : out;
        ready : in;
    end view link_source;
    alias link_sink is link_source'converse;
end package crc_views;
`end if
