-- Occupancy counter for a synchronous FIFO: counts words in and out and
-- raises the almost-full and empty flags one clock after the change.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity fifo_counter is
    generic (
        DEPTH_LOG2  : integer := 4;
        ALMOST_FULL : natural := 16#0E#;
        RESET_LEVEL : std_logic := '1'
    );
    port (
        clk, rst    : in  std_logic;
        push, pop   : in  std_logic;
        level       : out unsigned(DEPTH_LOG2 downto 0);
        almost_full : out std_logic;
        empty       : out std_logic
    );
end entity fifo_counter;

architecture rtl of fifo_counter is
    constant MAX_LEVEL : natural := 2**DEPTH_LOG2;
    constant MASK      : std_logic_vector(7 downto 0) := x"A5";
    constant SEED      : unsigned(7 downto 0) := to_unsigned(2#1010_0101#, 8);
    constant SCALE     : real := 0.75;
    signal count       : unsigned(DEPTH_LOG2 downto 0) := (others => '0');
    attribute keep : boolean;
    attribute keep of count : signal is true;
begin

    counter : process (clk, rst)
        variable next_count : unsigned(count'range);
    begin
        if rst = RESET_LEVEL then
            count <= (others => '0');
        elsif clk'event and clk = '1' then
            next_count := count;
            if push = '1' and pop = '0' and count /= MAX_LEVEL then
                next_count := count + 1;
            elsif pop = '1' and push = '0' and count /= 0 then
                next_count := count - 1;
            end if;
            count <= next_count;
        end if;
    end process counter;

    almost_full <= '1' when count >= ALMOST_FULL else '0';
    empty       <= '1' when count = 0 else '0';
    level       <= count;

    -- synopsys translate_off
    check : process (clk)
    begin
        if rising_edge(clk) then
            assert count <= MAX_LEVEL
                report "fifo_counter: level above " & integer'image(MAX_LEVEL)
                severity failure;
            assert count'length = DEPTH_LOG2 + 1 report "width" severity note;
        end if;
    end process check;
    -- synopsys translate_on

    -- pragma synthesis_off
    trace : process (count)
    begin
        report "level now " & integer'image(to_integer(count)) & " of 16#" & "FF#";
    end process trace;
    -- pragma synthesis_on

end architecture rtl;
